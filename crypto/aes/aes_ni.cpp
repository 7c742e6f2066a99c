// crypto/aes/aes_ni.cpp: the AES-NI kernels and key expansion. They take the FIPS 197 word
// schedule of AES_KEY as it is: each round key is loaded with the bytes of every word reversed
// into instruction order (and stored that way by the key expansion).
// Every kernel is instantiated for 10, 12 and 14 rounds so that the rounds unroll and the round
// keys stay in registers where they fit.
// Parallel modes (ECB, CBC decryption, CTR, CFB decryption) run eight independent blocks at a
// time to fill the AES pipeline. The serial modes (CBC and CFB encryption, OFB) are bound by the
// latency of the chain: there the whitening with the next block's first round key is folded
// into the last round key (AESENCLAST ends with an XOR with its key), so that the chain holds
// exactly one AES instruction per round and nothing else.
// Only built for x86; elsewhere the AES family never chooses these.
#include <cstring>

#include "crypto/aes/aes_local.h"

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>

#define OV_AESNI __attribute__((target("aes,ssse3,sse4.1")))

namespace ov::aes {
namespace {

template <int NR>
struct Keys {
  __m128i k[NR + 1];
};

OV_AESNI inline __m128i word_swap_mask() {
  return _mm_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
}

template <int NR>
OV_AESNI inline void load_keys(const AES_KEY* key, Keys<NR>& ks) {
  const __m128i m = word_swap_mask();
  for (int i = 0; i <= NR; ++i) {
    ks.k[i] = _mm_shuffle_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(key->rd_key + 4 * i)), m);
  }
}

// Wipes the round keys copied to the stack, one volatile register store per key (a byte loop
// would cost a quarter of the time of a kernel call on 8 KiB).
template <int NR>
OV_AESNI inline void wipe(Keys<NR>& ks) {
  volatile __m128i* p = ks.k;
  for (int i = 0; i <= NR; ++i) p[i] = _mm_setzero_si128();
}

OV_AESNI inline __m128i loadu(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
OV_AESNI inline void storeu(uint8_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// The rounds between the whitening and the last round.
template <int NR>
OV_AESNI inline __m128i enc_mid(__m128i x, const Keys<NR>& ks) {
#pragma GCC unroll 16
  for (int r = 1; r < NR; ++r) x = _mm_aesenc_si128(x, ks.k[r]);
  return x;
}
template <int NR>
OV_AESNI inline __m128i dec_mid(__m128i x, const Keys<NR>& ks) {
#pragma GCC unroll 16
  for (int r = 1; r < NR; ++r) x = _mm_aesdec_si128(x, ks.k[r]);
  return x;
}

// Eight blocks in named registers (arrays would be kept in memory by the compiler).
#define OV_ALL8(op) op(b0) op(b1) op(b2) op(b3) op(b4) op(b5) op(b6) op(b7)
#define OV_B8_REFS __m128i &b0, __m128i &b1, __m128i &b2, __m128i &b3, __m128i &b4, \
                   __m128i &b5, __m128i &b6, __m128i &b7
#define OV_X(b) b = _mm_xor_si128(b, k);
#define OV_E(b) b = _mm_aesenc_si128(b, k);
#define OV_D(b) b = _mm_aesdec_si128(b, k);

// Whitening and all rounds but the last, on eight blocks; the caller does the last round so
// that it can fold the XOR of its mode into the last round key.
template <int NR>
OV_AESNI inline void enc8_mid(OV_B8_REFS, const Keys<NR>& ks) {
  __m128i k = ks.k[0];
  OV_ALL8(OV_X)
#pragma GCC unroll 16
  for (int r = 1; r < NR; ++r) {
    k = ks.k[r];
    OV_ALL8(OV_E)
  }
}
template <int NR>
OV_AESNI inline void dec8_mid(OV_B8_REFS, const Keys<NR>& ks) {
  __m128i k = ks.k[0];
  OV_ALL8(OV_X)
#pragma GCC unroll 16
  for (int r = 1; r < NR; ++r) {
    k = ks.k[r];
    OV_ALL8(OV_D)
  }
}

// Calls f.template operator()<NR>() for the round count of the key (10, 12 or 14; any other
// value was never produced by the key setup and is treated as 14, which stays inside rd_key).
template <class F>
OV_AESNI inline void by_rounds(const AES_KEY* key, F&& f) {
  switch (key->rounds) {
    case 10:
      f.template operator()<10>();
      break;
    case 12:
      f.template operator()<12>();
      break;
    default:
      f.template operator()<14>();
      break;
  }
}

template <int NR, bool kEncrypt>
OV_AESNI void ecb(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key) {
  Keys<NR> ks;
  load_keys(key, ks);
  const __m128i kl = ks.k[NR];
  for (; blocks >= 8; blocks -= 8, in += 128, out += 128) {
    __m128i b0 = loadu(in), b1 = loadu(in + 16), b2 = loadu(in + 32), b3 = loadu(in + 48),
            b4 = loadu(in + 64), b5 = loadu(in + 80), b6 = loadu(in + 96), b7 = loadu(in + 112);
    if constexpr (kEncrypt) {
      enc8_mid(b0, b1, b2, b3, b4, b5, b6, b7, ks);
#define OV_L(b) b = _mm_aesenclast_si128(b, kl);
      OV_ALL8(OV_L)
#undef OV_L
    } else {
      dec8_mid(b0, b1, b2, b3, b4, b5, b6, b7, ks);
#define OV_L(b) b = _mm_aesdeclast_si128(b, kl);
      OV_ALL8(OV_L)
#undef OV_L
    }
    storeu(out, b0);
    storeu(out + 16, b1);
    storeu(out + 32, b2);
    storeu(out + 48, b3);
    storeu(out + 64, b4);
    storeu(out + 80, b5);
    storeu(out + 96, b6);
    storeu(out + 112, b7);
  }
  for (; blocks > 0; --blocks, in += 16, out += 16) {
    const __m128i x = _mm_xor_si128(loadu(in), ks.k[0]);
    if constexpr (kEncrypt) {
      storeu(out, _mm_aesenclast_si128(enc_mid(x, ks), kl));
    } else {
      storeu(out, _mm_aesdeclast_si128(dec_mid(x, ks), kl));
    }
  }
  wipe(ks);
}

template <int NR>
OV_AESNI void cbc_enc(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                      uint8_t* ivec) {
  Keys<NR> ks;
  load_keys(key, ks);
  const __m128i k0 = ks.k[0], kl0 = _mm_xor_si128(ks.k[NR], k0);
  // x is the next block's input after whitening: plaintext ^ previous ciphertext ^ k0. The
  // last round with key k[NR] ^ k0 ^ p(next) yields it directly; the ciphertext itself is
  // recovered off the chain.
  __m128i x = _mm_xor_si128(loadu(ivec), _mm_xor_si128(loadu(in), k0));
  __m128i c = loadu(ivec);
  for (size_t i = 0; i < blocks; ++i, in += 16, out += 16) {
    const __m128i t = i + 1 < blocks ? _mm_xor_si128(kl0, loadu(in + 16)) : kl0;
    const __m128i y = _mm_aesenclast_si128(enc_mid(x, ks), t);
    c = _mm_xor_si128(y, _mm_xor_si128(t, ks.k[NR]));
    storeu(out, c);
    x = y;
  }
  storeu(ivec, c);
  wipe(ks);
}

template <int NR>
OV_AESNI void cbc_dec(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                      uint8_t* ivec) {
  Keys<NR> ks;
  load_keys(key, ks);
  const __m128i kl = ks.k[NR];
  __m128i prev = loadu(ivec);
  // The chaining XOR is folded into the last round key. The blocks are stored from the last
  // one down, each chaining value loaded just before: it lies below everything stored so far,
  // so in == out works without holding eight more registers of ciphertext.
  for (; blocks >= 8; blocks -= 8, in += 128, out += 128) {
    __m128i b0 = loadu(in), b1 = loadu(in + 16), b2 = loadu(in + 32), b3 = loadu(in + 48),
            b4 = loadu(in + 64), b5 = loadu(in + 80), b6 = loadu(in + 96), b7 = loadu(in + 112);
    dec8_mid(b0, b1, b2, b3, b4, b5, b6, b7, ks);
    const __m128i next_prev = loadu(in + 112);
    storeu(out + 112, _mm_aesdeclast_si128(b7, _mm_xor_si128(kl, loadu(in + 96))));
    storeu(out + 96, _mm_aesdeclast_si128(b6, _mm_xor_si128(kl, loadu(in + 80))));
    storeu(out + 80, _mm_aesdeclast_si128(b5, _mm_xor_si128(kl, loadu(in + 64))));
    storeu(out + 64, _mm_aesdeclast_si128(b4, _mm_xor_si128(kl, loadu(in + 48))));
    storeu(out + 48, _mm_aesdeclast_si128(b3, _mm_xor_si128(kl, loadu(in + 32))));
    storeu(out + 32, _mm_aesdeclast_si128(b2, _mm_xor_si128(kl, loadu(in + 16))));
    storeu(out + 16, _mm_aesdeclast_si128(b1, _mm_xor_si128(kl, loadu(in))));
    storeu(out, _mm_aesdeclast_si128(b0, _mm_xor_si128(kl, prev)));
    prev = next_prev;
  }
  for (; blocks > 0; --blocks, in += 16, out += 16) {
    const __m128i c = loadu(in);
    const __m128i x = dec_mid(_mm_xor_si128(c, ks.k[0]), ks);
    storeu(out, _mm_aesdeclast_si128(x, _mm_xor_si128(kl, prev)));
    prev = c;
  }
  storeu(ivec, prev);
  wipe(ks);
}

template <int NR>
OV_AESNI void ctr(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                  uint8_t* ctrb, uint8_t* last_ks) {
  Keys<NR> ks;
  load_keys(key, ks);
  const __m128i kl = ks.k[NR];
  const __m128i bswap = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  uint64_t hi = 0, lo = 0;
  ctr_read(ctrb, hi, lo);
  auto next = [&]() OV_AESNI {
    const __m128i v = _mm_shuffle_epi8(
        _mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo)), bswap);
    if (++lo == 0) ++hi;
    return v;
  };
  __m128i last = _mm_setzero_si128();
  for (; blocks >= 8; blocks -= 8, in += 128, out += 128) {
    __m128i b0 = next(), b1 = next(), b2 = next(), b3 = next(), b4 = next(), b5 = next(),
            b6 = next(), b7 = next();
    enc8_mid(b0, b1, b2, b3, b4, b5, b6, b7, ks);
    // The keystream of the last block is kept whole; the others take the input XOR in the
    // last round key.
    b7 = _mm_aesenclast_si128(b7, kl);
    storeu(out, _mm_aesenclast_si128(b0, _mm_xor_si128(kl, loadu(in))));
    storeu(out + 16, _mm_aesenclast_si128(b1, _mm_xor_si128(kl, loadu(in + 16))));
    storeu(out + 32, _mm_aesenclast_si128(b2, _mm_xor_si128(kl, loadu(in + 32))));
    storeu(out + 48, _mm_aesenclast_si128(b3, _mm_xor_si128(kl, loadu(in + 48))));
    storeu(out + 64, _mm_aesenclast_si128(b4, _mm_xor_si128(kl, loadu(in + 64))));
    storeu(out + 80, _mm_aesenclast_si128(b5, _mm_xor_si128(kl, loadu(in + 80))));
    storeu(out + 96, _mm_aesenclast_si128(b6, _mm_xor_si128(kl, loadu(in + 96))));
    storeu(out + 112, _mm_xor_si128(b7, loadu(in + 112)));
    last = b7;
  }
  for (; blocks > 0; --blocks, in += 16, out += 16) {
    last = _mm_aesenclast_si128(enc_mid(_mm_xor_si128(next(), ks.k[0]), ks), kl);
    storeu(out, _mm_xor_si128(last, loadu(in)));
  }
  storeu(last_ks, last);
  ctr_write(ctrb, hi, lo);
  wipe(ks);
}

template <int NR>
OV_AESNI void cfb_enc(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                      uint8_t* ivec) {
  Keys<NR> ks;
  load_keys(key, ks);
  const __m128i k0 = ks.k[0], kl0 = _mm_xor_si128(ks.k[NR], k0);
  // x is the register after whitening (previous ciphertext ^ k0): the last round with key
  // k[NR] ^ k0 ^ p gives the next one directly.
  __m128i x = _mm_xor_si128(loadu(ivec), k0);
  for (size_t i = 0; i < blocks; ++i, in += 16, out += 16) {
    x = _mm_aesenclast_si128(enc_mid(x, ks), _mm_xor_si128(kl0, loadu(in)));
    storeu(out, _mm_xor_si128(x, k0));
  }
  storeu(ivec, _mm_xor_si128(x, k0));
  wipe(ks);
}

template <int NR>
OV_AESNI void cfb_dec(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                      uint8_t* ivec) {
  Keys<NR> ks;
  load_keys(key, ks);
  const __m128i kl = ks.k[NR];
  __m128i prev = loadu(ivec);
  // Block i is p = E(c[i-1]) ^ c[i]. Each output block is stored right after its own input
  // block is read again, which no earlier store touched (in == out works).
  for (; blocks >= 8; blocks -= 8, in += 128, out += 128) {
    __m128i b0 = prev, b1 = loadu(in), b2 = loadu(in + 16), b3 = loadu(in + 32),
            b4 = loadu(in + 48), b5 = loadu(in + 64), b6 = loadu(in + 80), b7 = loadu(in + 96);
    prev = loadu(in + 112);
    enc8_mid(b0, b1, b2, b3, b4, b5, b6, b7, ks);
    storeu(out, _mm_aesenclast_si128(b0, _mm_xor_si128(kl, loadu(in))));
    storeu(out + 16, _mm_aesenclast_si128(b1, _mm_xor_si128(kl, loadu(in + 16))));
    storeu(out + 32, _mm_aesenclast_si128(b2, _mm_xor_si128(kl, loadu(in + 32))));
    storeu(out + 48, _mm_aesenclast_si128(b3, _mm_xor_si128(kl, loadu(in + 48))));
    storeu(out + 64, _mm_aesenclast_si128(b4, _mm_xor_si128(kl, loadu(in + 64))));
    storeu(out + 80, _mm_aesenclast_si128(b5, _mm_xor_si128(kl, loadu(in + 80))));
    storeu(out + 96, _mm_aesenclast_si128(b6, _mm_xor_si128(kl, loadu(in + 96))));
    storeu(out + 112, _mm_aesenclast_si128(b7, _mm_xor_si128(kl, prev)));
  }
  for (; blocks > 0; --blocks, in += 16, out += 16) {
    const __m128i c = loadu(in);
    const __m128i x = enc_mid(_mm_xor_si128(prev, ks.k[0]), ks);
    storeu(out, _mm_aesenclast_si128(x, _mm_xor_si128(kl, c)));
    prev = c;
  }
  storeu(ivec, prev);
  wipe(ks);
}

template <int NR>
OV_AESNI void ofb(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                  uint8_t* ivec) {
  Keys<NR> ks;
  load_keys(key, ks);
  const __m128i k0 = ks.k[0], kl0 = _mm_xor_si128(ks.k[NR], k0);
  // x is the keystream register after whitening; the last round with key k[NR] ^ k0 gives the
  // next one directly.
  __m128i x = _mm_xor_si128(loadu(ivec), k0);
  for (size_t i = 0; i < blocks; ++i, in += 16, out += 16) {
    x = _mm_aesenclast_si128(enc_mid(x, ks), kl0);
    storeu(out, _mm_xor_si128(x, _mm_xor_si128(loadu(in), k0)));
  }
  storeu(ivec, _mm_xor_si128(x, k0));
  wipe(ks);
}

// ---- key expansion ----

// The next four words of a schedule: each word of prev XORed with all the words below it (the
// running XOR of the FIPS 197 recurrence), then with the transformed word t in every lane.
OV_AESNI inline __m128i expand_step(__m128i prev, __m128i t) {
  prev = _mm_xor_si128(prev, _mm_slli_si128(prev, 4));
  prev = _mm_xor_si128(prev, _mm_slli_si128(prev, 8));
  return _mm_xor_si128(prev, t);
}

// AESKEYGENASSIST takes its round constant as an immediate, hence one instantiation per step.
template <int kRcon>
OV_AESNI inline __m128i next128(__m128i k) {
  return expand_step(k, _mm_shuffle_epi32(_mm_aeskeygenassist_si128(k, kRcon), 0xff));
}

// 256-bit keys: the even round keys take RotWord and the round constant from the odd key
// before them, the odd ones SubWord alone from the even key before them.
template <int kRcon>
OV_AESNI inline void next256(__m128i& even, __m128i& odd) {
  even = expand_step(even, _mm_shuffle_epi32(_mm_aeskeygenassist_si128(odd, kRcon), 0xff));
  odd = expand_step(odd, _mm_shuffle_epi32(_mm_aeskeygenassist_si128(even, 0), 0xaa));
}

// 192-bit keys: the schedule advances six words at a time, lo holding four of them and the
// low half of hi the other two (its high half is never used).
template <int kRcon>
OV_AESNI inline void next192(__m128i& lo, __m128i& hi) {
  lo = expand_step(lo, _mm_shuffle_epi32(_mm_aeskeygenassist_si128(hi, kRcon), 0x55));
  hi = _mm_xor_si128(_mm_xor_si128(hi, _mm_slli_si128(hi, 4)), _mm_shuffle_epi32(lo, 0xff));
}
OV_AESNI inline __m128i low_high(__m128i a, __m128i b) {  // low half of a, low half of b
  return _mm_unpacklo_epi64(a, b);
}
OV_AESNI inline __m128i high_low(__m128i a, __m128i b) {  // high half of a, low half of b
  return _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(a), _mm_castsi128_pd(b), 1));
}

// Round keys 0 to 10 of a 128-bit key, one step per round constant.
template <int... kRcon>
OV_AESNI inline void expand128(const uint8_t* user, Keys<10>& ks) {
  __m128i k = loadu(user);
  int i = 0;
  ks.k[i++] = k;
  ((ks.k[i++] = k = next128<kRcon>(k)), ...);
}

// Two steps of a 192-bit key give three round keys: the two words left in hi with the first
// two of the next step, the rest of that step, and the step after it.
template <int kRcon1, int kRcon2>
OV_AESNI inline void next192x2(__m128i& lo, __m128i& hi, __m128i* k) {
  const __m128i prev_hi = hi;
  next192<kRcon1>(lo, hi);
  k[0] = low_high(prev_hi, lo);
  k[1] = high_low(lo, hi);
  next192<kRcon2>(lo, hi);
  k[2] = lo;
}

OV_AESNI inline void expand192(const uint8_t* user, Keys<12>& ks) {
  __m128i lo = loadu(user);
  __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(user + 16));
  ks.k[0] = lo;
  next192x2<0x01, 0x02>(lo, hi, ks.k + 1);
  next192x2<0x04, 0x08>(lo, hi, ks.k + 4);
  next192x2<0x10, 0x20>(lo, hi, ks.k + 7);
  next192x2<0x40, 0x80>(lo, hi, ks.k + 10);
}

// Round keys 0 to 13 of a 256-bit key in pairs, then the last one, which no odd key follows.
template <int... kRcon>
OV_AESNI inline void expand256(const uint8_t* user, Keys<14>& ks) {
  __m128i even = loadu(user), odd = loadu(user + 16);
  int i = 0;
  ks.k[i++] = even;
  ks.k[i++] = odd;
  ((next256<kRcon>(even, odd), ks.k[i++] = even, ks.k[i++] = odd), ...);
  ks.k[14] = expand_step(even, _mm_shuffle_epi32(_mm_aeskeygenassist_si128(odd, 0x40), 0xff));
}

// Stores round keys in the word order of AES_KEY: the encryption schedule as it is, or the
// equivalent inverse cipher's (the keys in reverse order, InvMixColumns on all but the ends).
template <int NR, bool kDecrypt>
OV_AESNI void store_schedule(Keys<NR>& ks, AES_KEY* key) {
  const __m128i m = word_swap_mask();
  key->rounds = NR;
  for (int i = 0; i <= NR; ++i) {
    __m128i k = kDecrypt ? ks.k[NR - i] : ks.k[i];
    if (kDecrypt && i != 0 && i != NR) k = _mm_aesimc_si128(k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(key->rd_key + 4 * i), _mm_shuffle_epi8(k, m));
  }
  wipe(ks);
}

template <bool kDecrypt>
OV_AESNI void expand_key(const uint8_t* user, int bits, AES_KEY* key) {
  if (bits == 128) {
    Keys<10> ks;
    expand128<0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1b, 0x36>(user, ks);
    store_schedule<10, kDecrypt>(ks, key);
  } else if (bits == 192) {
    Keys<12> ks;
    expand192(user, ks);
    store_schedule<12, kDecrypt>(ks, key);
  } else {
    Keys<14> ks;
    expand256<0x01, 0x02, 0x04, 0x08, 0x10, 0x20>(user, ks);
    store_schedule<14, kDecrypt>(ks, key);
  }
}

}  // namespace

OV_AESNI void ni_expand_encrypt_key(const uint8_t* user, int bits, AES_KEY* key) {
  expand_key<false>(user, bits, key);
}
OV_AESNI void ni_expand_decrypt_key(const uint8_t* user, int bits, AES_KEY* key) {
  expand_key<true>(user, bits, key);
}

// Single blocks read the round keys straight from the schedule (no copy to wipe).
OV_AESNI inline __m128i rk(const AES_KEY* key, int i, __m128i m) {
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(key->rd_key + 4 * i)), m);
}

OV_AESNI void ni_encrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key) {
  const __m128i m = word_swap_mask();
  const int nr = key->rounds;
  __m128i x = _mm_xor_si128(loadu(in), rk(key, 0, m));
  for (int r = 1; r < nr; ++r) x = _mm_aesenc_si128(x, rk(key, r, m));
  storeu(out, _mm_aesenclast_si128(x, rk(key, nr, m)));
}

OV_AESNI void ni_decrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key) {
  const __m128i m = word_swap_mask();
  const int nr = key->rounds;
  __m128i x = _mm_xor_si128(loadu(in), rk(key, 0, m));
  for (int r = 1; r < nr; ++r) x = _mm_aesdec_si128(x, rk(key, r, m));
  storeu(out, _mm_aesdeclast_si128(x, rk(key, nr, m)));
}

OV_AESNI void ni_ecb(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                     bool encrypt) {
  by_rounds(key, [&]<int NR>() OV_AESNI {
    if (encrypt) {
      ecb<NR, true>(in, out, blocks, key);
    } else {
      ecb<NR, false>(in, out, blocks, key);
    }
  });
}

OV_AESNI void ni_cbc_encrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                             uint8_t* ivec) {
  if (blocks == 0) return;
  by_rounds(key, [&]<int NR>() OV_AESNI { cbc_enc<NR>(in, out, blocks, key, ivec); });
}

OV_AESNI void ni_cbc_decrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                             uint8_t* ivec) {
  by_rounds(key, [&]<int NR>() OV_AESNI { cbc_dec<NR>(in, out, blocks, key, ivec); });
}

OV_AESNI void ni_ctr(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                     uint8_t* ctrb, uint8_t* last_ks) {
  by_rounds(key, [&]<int NR>() OV_AESNI { ctr<NR>(in, out, blocks, key, ctrb, last_ks); });
}

OV_AESNI void ni_cfb128(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                        uint8_t* ivec, bool encrypt) {
  by_rounds(key, [&]<int NR>() OV_AESNI {
    if (encrypt) {
      cfb_enc<NR>(in, out, blocks, key, ivec);
    } else {
      cfb_dec<NR>(in, out, blocks, key, ivec);
    }
  });
}

OV_AESNI void ni_ofb128(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                        uint8_t* ivec) {
  by_rounds(key, [&]<int NR>() OV_AESNI { ofb<NR>(in, out, blocks, key, ivec); });
}

}  // namespace ov::aes

#else  // not x86: never selected

namespace ov::aes {
void ni_expand_encrypt_key(const uint8_t* user, int bits, AES_KEY* key) {
  portable_expand_encrypt_key(user, bits, key);
}
void ni_expand_decrypt_key(const uint8_t* user, int bits, AES_KEY* key) {
  portable_expand_decrypt_key(user, bits, key);
}
void ni_encrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key) { portable_encrypt(in, out, key); }
void ni_decrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key) { portable_decrypt(in, out, key); }
void ni_ecb(const uint8_t*, uint8_t*, size_t, const AES_KEY*, bool) {}
void ni_cbc_encrypt(const uint8_t*, uint8_t*, size_t, const AES_KEY*, uint8_t*) {}
void ni_cbc_decrypt(const uint8_t*, uint8_t*, size_t, const AES_KEY*, uint8_t*) {}
void ni_ctr(const uint8_t*, uint8_t*, size_t, const AES_KEY*, uint8_t*, uint8_t*) {}
void ni_cfb128(const uint8_t*, uint8_t*, size_t, const AES_KEY*, uint8_t*, bool) {}
void ni_ofb128(const uint8_t*, uint8_t*, size_t, const AES_KEY*, uint8_t*) {}
}  // namespace ov::aes

#endif
