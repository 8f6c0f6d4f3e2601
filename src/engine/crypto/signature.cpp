/*
 * Wraps libsodium for SHA-256 digests and Ed25519 detached signatures, with hex conversion beside
 * them. Digests come out as hex text, while keys and signatures go in and out as raw bytes held in
 * strings, so a caller with hex passes it through fromHex first. The one-shot and file digests
 * both run on the streaming Sha256 class.
 */
#include "engine/crypto/signature.h"
#include <sodium.h>
#include <cstdio>
#include <memory>

namespace eng::crypto {

namespace {

// The static local runs sodium_init once, even with several threads calling. It returns 0 the
// first time, 1 when already initialised and -1 on failure, hence the test for >= 0.
bool ready() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

}  // namespace

// Defined here so that the header needs no libsodium types.
struct Sha256::State {
    crypto_hash_sha256_state s;
};

// The length checks in sign and verify use the header's constants, while libsodium reads its own
// fixed sizes; a mismatch must stop the build.
static_assert(crypto_sign_PUBLICKEYBYTES == kPublicKeyBytes && crypto_sign_SECRETKEYBYTES == kSecretKeyBytes &&
              crypto_sign_BYTES == kSignatureBytes);

std::string toHex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so that bytes from 0x80 up do not give a negative index: 0xa7 becomes "a7".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Takes either letter case. Empty input gives an empty string, not nullopt, so callers that need a
// certain length must check it.
std::optional<std::string> fromHex(std::string_view hex) {
    if (hex.size() % 2) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi * 16 + lo);
    }
    return out;
}

Sha256::Sha256() : state_(std::make_unique<State>()) {
    ready();
    crypto_hash_sha256_init(&state_->s);
}

// Must stay in this file: unique_ptr needs the complete State to delete it.
Sha256::~Sha256() = default;

void Sha256::update(std::string_view data) {
    crypto_hash_sha256_update(&state_->s, reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

std::string Sha256::hexDigest() {
    unsigned char out[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state_->s, out);
    return toHex(std::string_view(reinterpret_cast<const char*>(out), sizeof out));
}

std::string sha256Hex(std::string_view data) {
    Sha256 h;
    h.update(data);
    return h.hexDigest();
}

std::optional<std::string> sha256FileHex(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return std::nullopt;
    Sha256 h;
    char buf[64 * 1024];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f.get())) > 0;) h.update(std::string_view(buf, n));
    // fread returns 0 both at the end and on an error; without this check a partly read file would
    // yield a digest of its first part.
    if (std::ferror(f.get())) return std::nullopt;
    return h.hexDigest();
}

KeyPair makeKeyPair() {
    ready();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    KeyPair k{std::string(reinterpret_cast<char*>(pk), sizeof pk), std::string(reinterpret_cast<char*>(sk), sizeof sk)};
    // Wipes the stack copy in a way the compiler may not drop. The returned string still holds the
    // secret key.
    sodium_memzero(sk, sizeof sk);
    return k;
}

std::string sign(std::string_view message, std::string_view secretKey) {
    if (!ready() || secretKey.size() != kSecretKeyBytes) return "";
    unsigned char sig[crypto_sign_BYTES];
    // The length output is not needed: a detached signature has a fixed size.
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         reinterpret_cast<const unsigned char*>(secretKey.data()));
    return std::string(reinterpret_cast<char*>(sig), sizeof sig);
}

bool verify(std::string_view message, std::string_view signature, std::string_view publicKey) {
    // libsodium takes no lengths for the signature and key, so short ones would be read past their
    // end.
    if (!ready() || signature.size() != kSignatureBytes || publicKey.size() != kPublicKeyBytes) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                       reinterpret_cast<const unsigned char*>(publicKey.data())) == 0;
}

}  // namespace eng::crypto
