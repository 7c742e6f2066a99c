// crypto/evp/e_idea.cpp: the IDEA descriptors (ECB, CBC, CFB64, OFB). Decryption in ECB and
// CBC uses the inverse schedule, derived from the encryption schedule (which is then wiped).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/evp.h>
#include <orvane/idea.h>
#include <orvane/obj_mac.h>

#include "crypto/evp/evp_cipher_local.h"

namespace ov::evp {
namespace {

// Connects IDEA to the cipher descriptor interface, with the key schedule held in the context's
// private state. Key setup chooses between the encryption and the inverse schedule from the mode
// and direction, and the mode functions use whatever it stored. Changing direction in ECB or CBC
// therefore requires running key setup again, not just flipping a flag.
IDEA_KEY_SCHEDULE* ks(EVP_CIPHER_CTX* ctx) { return cipher_state<IDEA_KEY_SCHEDULE>(ctx); }

int idea_init_key(EVP_CIPHER_CTX* ctx, const unsigned char* key, const unsigned char*, int enc) {
  const unsigned long mode = mode_of(ctx);
  // CFB and OFB run the block cipher forwards even when decrypting, because they only need its
  // output as keystream. An inverse schedule here would yield the wrong plaintext.
  if (enc != 0 || mode == EVP_CIPH_CFB_MODE || mode == EVP_CIPH_OFB_MODE) {
    idea_set_encrypt_key(key, ks(ctx));
    return 1;
  }
  // The inverse schedule is computed from a complete encryption schedule, so that one is built in
  // a temporary first and only the inverse reaches the context.
  IDEA_KEY_SCHEDULE tmp;
  idea_set_encrypt_key(key, &tmp);
  idea_set_decrypt_key(&tmp, ks(ctx));
  // The temporary holds key material on the stack; ORVANE_cleanse is used rather than leaving it
  // there after return.
  ORVANE_cleanse(&tmp, sizeof(tmp));
  return 1;
}

// The schedule already carries the direction.
int idea_ecb(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  IDEA_KEY_SCHEDULE* k = ks(ctx);
  for_blocks<8>(in, out, inl,
                [k](const unsigned char* i, unsigned char* o) { idea_ecb_encrypt(i, o, k); });
  return 1;
}

// Sizes the private state for one schedule, whichever direction it holds. No variable-length flag
// is set below, so the key stays at 16 bytes.
constexpr int kSize = static_cast<int>(sizeof(IDEA_KEY_SCHEDULE));
constexpr EVP_CIPHER kIdeaEcb = make_cipher(NID_idea_ecb, 8, 16, 8, EVP_CIPH_ECB_MODE,
                                            idea_init_key, idea_ecb, kSize);
constexpr EVP_CIPHER kIdeaCbc =
    make_cipher(NID_idea_cbc, 8, 16, 8, EVP_CIPH_CBC_MODE, idea_init_key,
                glue_cbc<IDEA_KEY_SCHEDULE, idea_cbc_encrypt>, kSize);
constexpr EVP_CIPHER kIdeaCfb =
    make_cipher(NID_idea_cfb64, 1, 16, 8, EVP_CIPH_CFB_MODE, idea_init_key,
                glue_cfb64<IDEA_KEY_SCHEDULE, idea_cfb64_encrypt>, kSize);
constexpr EVP_CIPHER kIdeaOfb =
    make_cipher(NID_idea_ofb64, 1, 16, 8, EVP_CIPH_OFB_MODE, idea_init_key,
                glue_ofb64<IDEA_KEY_SCHEDULE, idea_ofb64_encrypt>, kSize);

}  // namespace
}  // namespace ov::evp

extern "C" OV_API const EVP_CIPHER* EVP_idea_ecb(void) { return &ov::evp::kIdeaEcb; }
extern "C" OV_API const EVP_CIPHER* EVP_idea_cbc(void) { return &ov::evp::kIdeaCbc; }
extern "C" OV_API const EVP_CIPHER* EVP_idea_cfb64(void) { return &ov::evp::kIdeaCfb; }
extern "C" OV_API const EVP_CIPHER* EVP_idea_ofb(void) { return &ov::evp::kIdeaOfb; }
