// apps/names.h: digests and ciphers by the names users type, in any letter case.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <orvane/evp.h>

namespace ov::app {

// Registers the digests and ciphers by name (once): the PEM reader finds a key's cipher by name.
void load_names();
const EVP_MD* find_digest(const std::string& name);  // null if unknown
const EVP_CIPHER* find_cipher(const std::string& name);
std::vector<std::string> digest_names();  // the message digests (no signature aliases)
std::vector<std::string> cipher_names();
const char* digest_label(const EVP_MD* md);  // "SHA256"

// Lower-case hex digest of everything left in f. False on a read error (*err = errno) or a
// library error (*err = 0, the reason on the error queue).
bool digest_stream(FILE* f, const EVP_MD* md, std::string* hex_out, int* err);

}  // namespace ov::app
