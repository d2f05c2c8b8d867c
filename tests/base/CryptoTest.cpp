// AES-256-CBC with PKCS#7 padding against the published test vectors, its refusals, and strict
// standard Base64.

#include "engine/base/Crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace engine;

// Turns each pair of digits into one byte, "603d" into 0x60 0x3d. An odd digit at the end is
// dropped, and separators are not skipped.
std::string FromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt): four blocks of plain text and their cipher text.
const std::string kKey =
    FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const std::string kIv = FromHex("000102030405060708090a0b0c0d0e0f");
const std::string kPlain = FromHex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const std::string kCipher = FromHex(
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
// The fifth block PKCS#7 adds to whole blocks (sixteen bytes of 0x10), as `openssl enc` writes it.
const std::string kPaddingBlock = FromHex("3f461796d6b0d6b2e0c2a72b4d80e644");

TEST(Aes256Cbc, MatchesThePublishedVectorsBothWays) {
    const auto sealed = Crypto::Aes256CbcEncrypt(kPlain, kKey, kIv);
    ASSERT_TRUE(sealed);
    // The published vectors have no padding, so the expected text is their 64 bytes plus the
    // padding block, 80 in all.
    EXPECT_EQ(*sealed, kCipher + kPaddingBlock);
    // The fallback text turns a refusal into a readable mismatch instead of a read from an empty
    // optional.
    EXPECT_EQ(Crypto::Aes256CbcDecrypt(kCipher + kPaddingBlock, kKey, kIv).value_or("<failed>"),
              kPlain);
}

TEST(Aes256Cbc, PaddingAlwaysAddsUpToOneBlock) {
    // "" becomes one block, 15 bytes one block, 16 bytes two: the padding is never empty.
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 64u}) {
        SCOPED_TRACE(length);
        const std::string plain(length, 'x');
        const auto sealed = Crypto::Aes256CbcEncrypt(plain, kKey, kIv);
        ASSERT_TRUE(sealed);
        // Whole blocks plus one: 15 bytes give 16, 16 and 17 give 32, and 64 give 80.
        EXPECT_EQ(sealed->size(), (length / 16 + 1) * 16);
        EXPECT_EQ(Crypto::Aes256CbcDecrypt(*sealed, kKey, kIv).value_or("<failed>"), plain);
    }
}

TEST(Aes256Cbc, RefusesWhatItCannotUse) {
    const std::string otherKey(32, 'k');
    // At 80 bytes this is five blocks. The damaged case keeps that length, so only its padding can
    // give it away, while the cut to 70 leaves 6 bytes over. Empty input is a multiple of 16 but
    // still refused, because padding always adds a block.
    const std::string sealed = kCipher + kPaddingBlock;
    const struct {
        const char* name;
        std::string cipherText, key, iv;
    } cases[] = {
        {"another key", sealed, otherKey, kIv},
        {"damaged last block", sealed.substr(0, 64) + std::string(16, '\x5a'), kKey, kIv},
        {"not whole blocks", sealed.substr(0, 70), kKey, kIv},
        {"nothing", "", kKey, kIv},
        {"short key", sealed, kKey.substr(0, 31), kIv},
        {"long key", sealed, kKey + "x", kIv},
        {"short IV", sealed, kKey, kIv.substr(0, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Crypto::Aes256CbcDecrypt(c.cipherText, c.key, c.iv));
    }
    // Encryption checks lengths too: a 10-byte key or a missing IV is refused, not filled up to 32
    // or 16 bytes.
    EXPECT_FALSE(Crypto::Aes256CbcEncrypt("hello", kKey.substr(0, 10), kIv));
    EXPECT_FALSE(Crypto::Aes256CbcEncrypt("hello", kKey, ""));
}

// The cases cover each remainder by three: none over needs no "=", one byte over needs two, two
// bytes over need one. The last case yields the values 62, 63, 62, 63, the two symbols that differ
// in the URL-safe alphabet.
TEST(Base64, IsStandardWithPadding) {
    const struct {
        std::string_view bytes;
        std::string_view text;
    } cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                 {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff\xbf", "+/+/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(c.text, Crypto::Base64Encode(c.bytes));
        EXPECT_EQ(c.bytes, Crypto::Base64Decode(c.text).value_or("<failed>"));
    }
}

// Covers missing or misplaced "=", stray whitespace, the URL-safe symbols, and text that goes on
// after its padding. That last one is 12 characters long, so a check for a multiple of four would
// not catch it.
TEST(Base64, DecodeIsStrict) {
    for (std::string_view text : {"Zg=", "Zg", "Zm9vY", "Z===", "Zg=a", "Z=g=", "Zm9v\n", " Zm9v",
                                  "Zm-v", "Zm_v", "====", "Zm9vYg==Zm9v"}) {
        SCOPED_TRACE(std::string(text));
        EXPECT_FALSE(Crypto::Base64Decode(text));
    }
}

}  // namespace
