/*
 * Wraps OpenSSL's EVP calls for AES-256-CBC and Base64 over byte strings. Encryption and
 * decryption share one routine, Crypt, which differs only by a direction flag and reports failure
 * as nullopt. The Base64 functions are independent of it, and no state is kept between calls.
 */
#include "engine/base/Crypto.h"

#include <openssl/evp.h>

#include <memory>

namespace engine::Crypto {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

bool IsBase64Letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

/// One whole AES-256-CBC pass (encrypt or decrypt) over `input`; nullopt on any failure, which
/// for decryption includes padding that does not verify.
std::optional<std::string> Crypt(bool encrypt, std::string_view input, std::string_view key,
                                 std::string_view iv) {
    // OpenSSL receives bare pointers without lengths, so a short key or IV would be read past its
    // end.
    if (key.size() != AES256_KEY_SIZE || iv.size() != AES_BLOCK_SIZE) return std::nullopt;
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr,
                          reinterpret_cast<const unsigned char*>(key.data()),
                          reinterpret_cast<const unsigned char*>(iv.data()),
                          encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    // PKCS#7 padding is the EVP default; set it anyway so the format never depends on a default.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);

    // One block more than the input leaves room for padding: encrypting 20 bytes writes 16 in the
    // update and 16 in the final call, 32 in all.
    std::string out(input.size() + AES_BLOCK_SIZE, '\0');
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), outBytes + written, &finalWritten) != 1) {
        return std::nullopt;
    }
    // The final call may add fewer bytes than a block, as decryption drops the padding, so the
    // string is cut to what was written.
    out.resize(static_cast<std::size_t>(written + finalWritten));
    return out;
}

}  // namespace

std::optional<std::string> Aes256CbcEncrypt(std::string_view plain, std::string_view key,
                                            std::string_view iv) {
    return Crypt(true, plain, key, iv);
}

std::optional<std::string> Aes256CbcDecrypt(std::string_view cipherText, std::string_view key,
                                            std::string_view iv) {
    // Padding makes even an empty plain text one block long, so genuine cipher text is never
    // empty.
    if (cipherText.empty() || cipherText.size() % AES_BLOCK_SIZE != 0) return std::nullopt;
    return Crypt(false, cipherText, key, iv);
}

std::string Base64Encode(std::string_view bytes) {
    // Four letters for each started group of three bytes, plus the terminating zero that
    // EVP_EncodeBlock writes: 5 bytes need 9, and the resize keeps 8.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return std::string();
    std::size_t padding = 0;
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    // EVP_DecodeBlock tolerates whitespace around the text, so letters are checked here first. At
    // most two trailing "=" are exempt, so a third one is refused.
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!IsBase64Letter(text[i])) return std::nullopt;
    }
    // EVP_DecodeBlock decodes whole quads, turning the padding into zero bytes we then drop.
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0 || static_cast<std::size_t>(n) != out.size()) return std::nullopt;
    // For "TQ==" the decoder gives 3 bytes and padding is 2, which leaves 1.
    out.resize(out.size() - padding);
    return out;
}

}  // namespace engine::Crypto
