/*
 * Encrypts text with AES-256-CBC through OpenSSL and carries the result as Base64. AES_encrypt
 * runs Crypt and encodes its bytes; AES_decrypt decodes first and checks the ciphertext's length
 * before Crypt sees it. A failure at either step reaches the caller as nullopt. Since the IV is
 * fixed, the same text under the same key gives the same output.
 */
#include "game/data/AES256Cipher.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

constexpr std::array<unsigned char, 16> kZeroIv{};
constexpr int kBlockSize = 16;

bool IsBase64Letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

/// Runs one whole AES-256-CBC pass (encrypt or decrypt) over `input`; nullopt on any failure,
/// which for decryption includes padding that does not verify.
std::optional<std::string> Crypt(bool encrypt, std::string_view input, std::string_view key) {
    // OpenSSL gets only a pointer and reads 32 bytes from it, so a shorter key would be read past
    // its end.
    if (key.size() != AES256Cipher::KEY_SIZE) return std::nullopt;
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) return std::nullopt;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, keyBytes, kZeroIv.data(),
                          encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    // PKCS#7 padding is the EVP default; set it anyway so the format never depends on a default.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);

    // Padding adds 1 to 16 bytes, so one extra block is room enough: 5 bytes encrypt to 16, and 16
    // bytes to 32.
    std::string out(input.size() + kBlockSize, '\0');
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    int finalWritten = 0;
    // When decrypting, Update holds back the last block; Final checks its padding and writes the
    // rest behind the first `written` bytes.
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), outBytes + written, &finalWritten) != 1) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(written + finalWritten));
    return out;
}

}  // namespace

std::optional<std::string> AES256Cipher::AES_encrypt(std::string_view Input, std::string_view key) {
    auto cipherText = Crypt(true, Input, key);
    if (!cipherText) return std::nullopt;
    return Base64Encode(*cipherText);
}

std::optional<std::string> AES256Cipher::AES_decrypt(std::string_view Input, std::string_view key) {
    if (key.size() != KEY_SIZE) return std::nullopt;
    auto cipherText = Base64Decode(Input);
    // Even an empty text encrypts to one 16-byte padding block, so zero bytes cannot be a
    // ciphertext.
    if (!cipherText || cipherText->empty() || cipherText->size() % kBlockSize != 0) {
        return std::nullopt;
    }
    return Crypt(false, *cipherText, key);
}

std::string AES256Cipher::Base64Encode(std::string_view bytes) {
    // The extra byte takes the NUL that EVP_EncodeBlock appends: 16 bytes need 24 letters plus 1,
    // and n comes back as 24.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> AES256Cipher::Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    // EVP_DecodeBlock tolerates whitespace around the text, so strictness has to come from this
    // loop; an "=" before the padding fails here too.
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!IsBase64Letter(text[i])) return std::nullopt;
    }
    if (text.empty()) return std::string();
    // EVP_DecodeBlock decodes whole quads, turning the padding into zero bytes we then drop.
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0 || static_cast<std::size_t>(n) != out.size()) return std::nullopt;
    // "QQ==" decodes to 3 bytes, and dropping 2 leaves the single byte "A".
    out.resize(out.size() - padding);
    return out;
}
