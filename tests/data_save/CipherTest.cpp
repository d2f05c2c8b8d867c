// The save's cipher against strings made by the OpenSSL command line, and strict Base64.

#include "game/data/AES256Cipher.h"

#include <gtest/gtest.h>

#include "tests/data_save/SaveFixtures.h"

namespace {

using namespace save_test;

TEST(AES256Cipher, MatchesOpensslBothWays) {
    struct Case {
        std::string_view plain;
        std::string_view stored;
    };
    const Case cases[] = {{"hello", HELLO_STORED}, {FULL_JSON, FULL_STORED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.plain.substr(0, 20)));
        EXPECT_EQ(c.stored, AES256Cipher::AES_encrypt(c.plain, TEST_KEY).value_or("<failed>"));
        EXPECT_EQ(c.plain, AES256Cipher::AES_decrypt(c.stored, TEST_KEY).value_or("<failed>"));
    }
}

TEST(AES256Cipher, EmptyAndBlockSizedTextsRoundTrip) {
    // PKCS#7 always pads: "" becomes one block, 16 bytes become two.
    for (std::string_view plain : {"", "0123456789abcdef", "ü and ä stay UTF-8"}) {
        const auto stored = AES256Cipher::AES_encrypt(plain, TEST_KEY);
        ASSERT_TRUE(stored);
        EXPECT_EQ(plain, AES256Cipher::AES_decrypt(*stored, TEST_KEY).value_or("<failed>"));
    }
    EXPECT_EQ(24u, AES256Cipher::AES_encrypt("", TEST_KEY)->size());
    EXPECT_EQ(44u, AES256Cipher::AES_encrypt("0123456789abcdef", TEST_KEY)->size());
}

TEST(AES256Cipher, RefusesWhatItCannotDecrypt) {
    const struct {
        const char* name;
        std::string_view stored;
        std::string_view key;
    } cases[] = {
        {"bad padding", BAD_PADDING_STORED, TEST_KEY},
        {"another key", FULL_STORED, OTHER_KEY},
        {"short key", HELLO_STORED, "0123456789"},
        {"not whole blocks", "QUJDREVGR0hJSktMTU5P", TEST_KEY},  // 15 bytes
        {"nothing", "", TEST_KEY},
        {"not Base64", "h3rqZGDa3JwIzrIm*FTaaA==", TEST_KEY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(AES256Cipher::AES_decrypt(c.stored, c.key));
    }
    EXPECT_FALSE(AES256Cipher::AES_encrypt("hello", "0123456789"));
    EXPECT_FALSE(AES256Cipher::AES_encrypt("hello", std::string(33, 'k')));
}

TEST(AES256Cipher, Base64IsStandardWithPadding) {
    const struct {
        std::string_view bytes;
        std::string_view text;
    } cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                 {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff\xbf", "+/+/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(c.text, AES256Cipher::Base64Encode(c.bytes));
        EXPECT_EQ(c.bytes, AES256Cipher::Base64Decode(c.text).value_or("<failed>"));
    }
}

TEST(AES256Cipher, Base64DecodeIsStrict) {
    for (std::string_view text : {"Zg=", "Zg", "Zm9vY", "Z===", "Zg=a", "Z=g=", "Zm9v\n", " Zm9v",
                                  "Zm-v", "Zm_v", "====", "Zm9vYg==Zm9v"}) {
        SCOPED_TRACE(std::string(text));
        EXPECT_FALSE(AES256Cipher::Base64Decode(text));
    }
}

}  // namespace
