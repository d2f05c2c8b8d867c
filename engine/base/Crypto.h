#pragma once

// Ciphers and encodings over OpenSSL's libcrypto, for data the game stores or sends: AES-256 in
// CBC mode with PKCS#7 padding, and standard Base64. Bytes travel as std::string (any byte value);
// keys are never logged.
//
//   std::optional<std::string> sealed = engine::Crypto::Aes256CbcEncrypt(text, key, iv);
//   std::string stored = engine::Crypto::Base64Encode(*sealed);

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Crypto {

/// AES-256 key length in bytes.
inline constexpr std::size_t AES256_KEY_SIZE = 32;
/// AES block length in bytes; also the length of a CBC initialisation vector.
inline constexpr std::size_t AES_BLOCK_SIZE = 16;

/// Encrypts `plain` with AES-256-CBC and PKCS#7 padding (always at least one byte of padding, so
/// the result is 16 to 32 bytes longer rounded to whole blocks). Nullopt when `key` is not
/// AES256_KEY_SIZE bytes, `iv` is not AES_BLOCK_SIZE bytes, or the library fails.
std::optional<std::string> Aes256CbcEncrypt(std::string_view plain, std::string_view key,
                                            std::string_view iv);

/// Decrypts AES-256-CBC, then verifies and strips the PKCS#7 padding. Nullopt when the input is
/// empty or not whole blocks, the padding does not verify (usually another key), or the key or IV
/// has the wrong length.
std::optional<std::string> Aes256CbcDecrypt(std::string_view cipherText, std::string_view key,
                                            std::string_view iv);

/// Standard Base64 (RFC 4648 alphabet) with "=" padding, no line breaks.
std::string Base64Encode(std::string_view bytes);

/// Strict standard Base64: length a multiple of 4, only the 64 letters, at most two "=" and only
/// at the end; no whitespace. Nullopt otherwise.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace engine::Crypto
