/*
 * Checks and changes the offset page's access password, kept as an Argon2id hash string under the
 * ACCESS section of the panel settings file. The hash in force lives in a static AccessState that
 * starts as the delivered hash. TakeAccessPasswordHash loads the hash from the document in
 * IniHandle, PutAccessPasswordHash carries a stored hash into a new document, and
 * SetAccessPassword writes a new hash straight to the file. libsodium is set up once, on first
 * use; when that fails, matching returns false and hashing returns empty.
 */
#include "calibration/access.h"
#include "app/files.h"
#include "app/panels.h"

#include <sodium.h>

#include <filesystem>

namespace {

// The hash of the password the tool is delivered with.
const char* const DeliveredHash = "$argon2id$v=19$m=65536,t=2,p=1$3hKnl05Val0HqdjusjJJ1w$"
                                  "uFjclXxTrCdb6XXmo+q4UU7JMUmbyk0SL8cKT2Mx0LQ";

const char* const SectionAccess = "ACCESS";
const char* const KeyHash = "OFFSET PAGE PASSWORD HASH";

bool SodiumReady() {
    // The static local runs sodium_init once and keeps its result, so a failure stays for the
    // whole run.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string StoredHash(IniDoc doc) {
    // The buffer is sized for the longest hash string libsodium writes and starts zero-filled.
    char hash[crypto_pwhash_STRBYTES] = {};
    // Only a positive result counts as a stored hash; a missing or empty key falls back to the
    // delivered hash.
    if (Ini_GetStringIntoBuffer(doc, SectionAccess, KeyHash, hash, sizeof hash) > 0)
        return hash;
    return DeliveredHash;
}

// Opens the settings file into IniHandle, or a new document of its type.
void OpenOrCreateSettings() {
    IniHandle = Ini_New();
    std::error_code ec;
    if (std::filesystem::is_regular_file(ToolSettings().PanelSettingsPath, ec))
        Ini_ReadFromFile(IniHandle, ToolSettings().PanelSettingsPath.c_str());
    // A missing file, or one without FILE TYPE, gets the panel settings header.
    if (GetGeneralInfoText(IniFileTypeKey).empty())
        PutGeneralInfo(PanelSettingsType);
}

} // namespace

AccessState& PasswordAccess() {
    static AccessState state{DeliveredHash};
    return state;
}

bool AccessPasswordMatches(const std::string& typed) {
    // The stored string itself carries the salt and cost limits, so hashes made with other limits
    // still verify.
    return SodiumReady() && crypto_pwhash_str_verify(PasswordAccess().AccessPasswordHash.c_str(),
                                                     typed.c_str(), typed.size()) == 0;
}

std::string HashAccessPassword(const std::string& password) {
    char hash[crypto_pwhash_STRBYTES];
    if (!SodiumReady() || crypto_pwhash_str(hash, password.c_str(), password.size(),
                                            crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                            crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return hash;
}

void TakeAccessPasswordHash() {
    PasswordAccess().AccessPasswordHash = StoredHash(IniHandle);
}

// A password set from the command line while the tool ran stays in force.
void PutAccessPasswordHash() {
    IniDoc current = Ini_New();
    std::error_code ec;
    if (std::filesystem::is_regular_file(ToolSettings().PanelSettingsPath, ec))
        Ini_ReadFromFile(current, ToolSettings().PanelSettingsPath.c_str());
    std::string hash = StoredHash(current);
    Ini_Dispose(current);
    // Only a hash other than the delivered one is written, so a file that never had a password set
    // stays without the key.
    if (hash != DeliveredHash)
        Ini_PutString(IniHandle, SectionAccess, KeyHash, hash.c_str());
}

int SetAccessPassword(const std::string& password, std::string* why) {
    // size() counts bytes, not characters.
    if (password.empty() || password.size() > size_t(AccessPasswordLimit)) {
        *why =
            "The password must have 1 to " + std::to_string(AccessPasswordLimit) + " characters.";
        return -1;
    }
    std::string hash = HashAccessPassword(password);
    if (hash.empty()) {
        *why = "The password could not be hashed.";
        return -1;
    }
    OpenOrCreateSettings();
    Ini_PutString(IniHandle, SectionAccess, KeyHash, hash.c_str());
    int written = Ini_WriteToFile(IniHandle, ToolSettings().PanelSettingsPath.c_str());
    // IniHandle is disposed and cleared whether or not the write succeeded.
    Ini_Dispose(IniHandle);
    IniHandle = nullptr;
    if (written != IniOk) {
        *why = "The settings file " + ToolSettings().PanelSettingsPath + " could not be written.";
        return -1;
    }
    // The hash in force changes only after the file was written.
    PasswordAccess().AccessPasswordHash = hash;
    return 0;
}
