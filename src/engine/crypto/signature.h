#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Checks on downloaded files: SHA-256 digests and Ed25519 signatures (libsodium behind this
// header). Keys, signatures and digests travel as lowercase hex.
namespace eng::crypto {

inline constexpr size_t kPublicKeyBytes = 32;
inline constexpr size_t kSecretKeyBytes = 64;
inline constexpr size_t kSignatureBytes = 64;

std::string toHex(std::string_view bytes);
// nullopt for odd length or a character that is not a hex digit.
std::optional<std::string> fromHex(std::string_view hex);

// Streams data through SHA-256.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void update(std::string_view data);
    std::string hexDigest();  // ends the stream

private:
    struct State;
    std::unique_ptr<State> state_;
};
std::string sha256Hex(std::string_view data);
// The digest of a whole file, read piece by piece; nullopt when it cannot be read.
std::optional<std::string> sha256FileHex(const std::string& path);

struct KeyPair {
    std::string publicKey, secretKey;  // raw bytes
};
KeyPair makeKeyPair();
// The raw signature of message; empty when the key is not a secret key.
std::string sign(std::string_view message, std::string_view secretKey);
// True only for a signature of exactly this message by the key's owner.
bool verify(std::string_view message, std::string_view signature, std::string_view publicKey);

}  // namespace eng::crypto
