// The access password of the offset page: a setting kept only as a salted,
// memory-hard hash (Argon2id through libsodium), never as its text.
#pragma once
#include <string>

// The offset page's password as a salted hash.
struct AccessState {
    // The hash in force; the delivered password's hash until the settings file
    // names another.
    std::string AccessPasswordHash;
};
AccessState& PasswordAccess();

// Exact, case-sensitive comparison of a typed password with the hash.
bool AccessPasswordMatches(const std::string& typed);
// A new salted hash of the password; empty when the library failed.
std::string HashAccessPassword(const std::string& password);
// Takes the hash from the settings document in IniHandle; the delivered
// one when it holds none.
void TakeAccessPasswordHash();
// Carries the hash the settings file holds now into the new document in
// IniHandle, unless it is the delivered one.
void PutAccessPasswordHash();
// Stores the hash of a new password in the panel settings file, keeping
// everything else in it; 0 on success, -1 with the reason in *why.
int SetAccessPassword(const std::string& password, std::string* why);
// The longest password the password field takes.
constexpr int AccessPasswordLimit = 20;
