/*
 * Encrypts and decrypts the save text through the engine's Crypto functions, adding the fixed IV
 * and the Base64 step around them. A nullopt from any step is passed on to the caller.
 */
#include "game/data/save/AES256Cipher.h"

#include "engine/base/Crypto.h"

namespace {

/// The save's all-zero initialisation vector (see the header for why it is fixed).
constexpr std::string_view kZeroIv("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0",
                                   engine::Crypto::AES_BLOCK_SIZE);

}  // namespace

// The header states the key length itself; if the engine's ever differed, the build would stop
// here.
static_assert(AES256Cipher::KEY_SIZE == engine::Crypto::AES256_KEY_SIZE);

std::optional<std::string> AES256Cipher::AES_encrypt(std::string_view Input, std::string_view key) {
    auto cipherText = engine::Crypto::Aes256CbcEncrypt(Input, key, kZeroIv);
    if (!cipherText) return std::nullopt;
    return Base64Encode(*cipherText);
}

std::optional<std::string> AES256Cipher::AES_decrypt(std::string_view Input, std::string_view key) {
    // Checked before decoding, so a key of the wrong length fails whatever `Input` holds.
    if (key.size() != KEY_SIZE) return std::nullopt;
    auto cipherText = Base64Decode(Input);
    if (!cipherText) return std::nullopt;
    return engine::Crypto::Aes256CbcDecrypt(*cipherText, key, kZeroIv);
}

std::string AES256Cipher::Base64Encode(std::string_view bytes) {
    return engine::Crypto::Base64Encode(bytes);
}

std::optional<std::string> AES256Cipher::Base64Decode(std::string_view text) {
    return engine::Crypto::Base64Decode(text);
}
