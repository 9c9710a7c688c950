/*
 * Computes message digests with OpenSSL and writes them as hexadecimal text. Both public overloads
 * pass their bytes to hexDigest, which works for any digest type it is given.
 */
#include "platform/foundation/Digest.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace foundation {

namespace {

std::string hexDigest(const EVP_MD* type, const void* bytes, std::size_t size) {
    // The smart pointer frees the context on the throwing path as well as on return.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Large enough for any digest OpenSSL offers; `length` receives the part actually used, 16
    // bytes for MD5.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!context || EVP_DigestInit_ex(context.get(), type, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes, size) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        // Only a broken crypto library gets here; a digest is never optional
        // for callers, so this is a programming-environment fault.
        throw std::runtime_error("The message digest could not be computed.");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so the byte 0x3c becomes "3" and then "c", and every byte gives exactly
        // two digits.
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0xF]);
    }
    return out;
}

} // namespace

std::string md5HexDigest(std::string_view bytes) {
    return hexDigest(EVP_md5(), bytes.data(), bytes.size());
}

std::string md5HexDigest(const Data& bytes) {
    return hexDigest(EVP_md5(), bytes.data(), bytes.size());
}

} // namespace foundation
