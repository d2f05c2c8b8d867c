// The save's cipher against strings made by the OpenSSL command line. The cipher and Base64
// themselves are the engine's (tests/base/CryptoTest.cpp); here: the zero IV, the key's length and
// the Base64 wrapping that make the stored form.

#include "game/data/save/AES256Cipher.h"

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

}  // namespace
