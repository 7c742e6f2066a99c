// crypto/internal/rsa_evp.h: RSA_sign and RSA_verify in the form of the digest descriptors'
// sign and verify slots (whose key argument is untyped).
// SPDX-License-Identifier: Apache-2.0
#pragma once

namespace ov::rsa {

int evp_sign(int type, const unsigned char* m, unsigned int m_length, unsigned char* sigret,
             unsigned int* siglen, void* key);
int evp_verify(int type, const unsigned char* m, unsigned int m_length,
               const unsigned char* sigbuf, unsigned int siglen, void* key);

}  // namespace ov::rsa
