#pragma once

// The save's cipher: AES-256 in CBC mode with PKCS#7 padding and an all-zero initialisation vector,
// the ciphertext carried as standard Base64 with "=" padding. The key is the UTF-8 bytes of a
// 32-character key string (the game's saveCipherKey setting). Keys are never logged.
//
// A fixed IV makes the same plain text always give the same Base64 text: the stored save string
// is a pure function of the record, which the save relies on (and which any reader of the stored
// format expects).

#include <optional>
#include <string>
#include <string_view>

class AES256Cipher {
public:
    AES256Cipher() = delete;

    /// Key length in bytes.
    static constexpr std::size_t KEY_SIZE = 32;

    /// Encrypts the UTF-8 bytes of `Input` and returns the ciphertext as Base64. Nullopt when
    /// `key` is not exactly KEY_SIZE bytes (or the cipher library fails).
    static std::optional<std::string> AES_encrypt(std::string_view Input, std::string_view key);
    /// Base64 decode, decrypt, verify and strip the PKCS#7 padding. Nullopt when `Input` is not
    /// strict Base64, is not a whole number of cipher blocks, its padding does not verify (a wrong
    /// key, usually), or `key` is not KEY_SIZE bytes. The text is returned as bytes; whether they
    /// are valid UTF-8 is left to the reader of the text.
    static std::optional<std::string> AES_decrypt(std::string_view Input, std::string_view key);

    /// Standard Base64 with "=" padding, no line breaks.
    static std::string Base64Encode(std::string_view bytes);
    /// Strict standard Base64: length a multiple of 4, only the 64 letters, at most two "=" and
    /// only at the end; no whitespace. Nullopt otherwise.
    static std::optional<std::string> Base64Decode(std::string_view text);
};
