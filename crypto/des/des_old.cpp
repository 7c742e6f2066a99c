// crypto/des/des_old.cpp: the old-style _orv_old_des_ names, forwarding to the DES_ functions.
// The old key schedule type is an array of 16 two-word entries with the same layout as
// DES_key_schedule, so it is passed through as one.
#include <orvane/des_old.h>
#include <orvane/rand.h>

namespace {

// Keeps the old names usable by converting argument types and passing each call on, with no cipher
// work of its own. Three small helpers do the conversions: ks for schedules, cb for blocks handled
// as blocks, and bytes for input that is read as a run of bytes. They recast pointers without
// copying, so results, updated vectors and schedules are written straight into the caller's
// memory. That is only valid while both schedule types keep the same layout; the assertion checks
// their size alone, at compile time.
static_assert(sizeof(_orv_old_des_key_schedule) == sizeof(DES_key_schedule));

// An array parameter is really a pointer to its first entry, so the cast yields the address of the
// caller's own schedule, and the key setters below can write through it.
inline DES_key_schedule* ks(_orv_old_des_key_schedule s) {
  return reinterpret_cast<DES_key_schedule*>(s);
}
inline DES_cblock* cb(_orv_old_des_cblock* c) { return reinterpret_cast<DES_cblock*>(c); }
// Dereferencing gives the block array, which decays to a pointer to its first byte. Passing
// *output directly in the calls below relies on the same decay.
inline const unsigned char* bytes(_orv_old_des_cblock* c) { return *c; }

}  // namespace

extern "C" {

OV_API const char* _orv_old_des_options(void) { return DES_options(); }

// Handles a single block. The schedules keep their order for both directions, since the callee
// reverses them when enc is zero.
OV_API void _orv_old_des_ecb3_encrypt(_orv_old_des_cblock* input, _orv_old_des_cblock* output,
                                      _orv_old_des_key_schedule ks1,
                                      _orv_old_des_key_schedule ks2,
                                      _orv_old_des_key_schedule ks3, int enc) {
  DES_ecb3_encrypt(cb(input), cb(output), ks(ks1), ks(ks2), ks(ks3), enc);
}

// There are two results: the block written to output and the word returned.
OV_API DES_LONG _orv_old_des_cbc_cksum(_orv_old_des_cblock* input, _orv_old_des_cblock* output,
                                       long length, _orv_old_des_key_schedule schedule,
                                       _orv_old_des_cblock* ivec) {
  return DES_cbc_cksum(bytes(input), cb(output), length, ks(schedule), cb(ivec));
}

// The block pointers only mark where the data starts; length is in bytes and may span many blocks.
OV_API void _orv_old_des_cbc_encrypt(_orv_old_des_cblock* input, _orv_old_des_cblock* output,
                                     long length, _orv_old_des_key_schedule schedule,
                                     _orv_old_des_cblock* ivec, int enc) {
  DES_cbc_encrypt(bytes(input), *output, length, ks(schedule), cb(ivec), enc);
}

// ivec is the caller's own block, so any chaining value the callee stores there is seen by the
// next call.
OV_API void _orv_old_des_ncbc_encrypt(_orv_old_des_cblock* input, _orv_old_des_cblock* output,
                                      long length, _orv_old_des_key_schedule schedule,
                                      _orv_old_des_cblock* ivec, int enc) {
  DES_ncbc_encrypt(bytes(input), *output, length, ks(schedule), cb(ivec), enc);
}

// The last three blocks share one type, so the compiler cannot catch a mix-up: ivec comes first,
// then inw, then outw.
OV_API void _orv_old_des_xcbc_encrypt(_orv_old_des_cblock* input, _orv_old_des_cblock* output,
                                      long length, _orv_old_des_key_schedule schedule,
                                      _orv_old_des_cblock* ivec, _orv_old_des_cblock* inw,
                                      _orv_old_des_cblock* outw, int enc) {
  DES_xcbc_encrypt(bytes(input), *output, length, ks(schedule), cb(ivec), cb(inw), cb(outw), enc);
}

// The data pointers are already byte pointers and need no conversion; only the schedule and ivec
// do.
OV_API void _orv_old_des_cfb_encrypt(unsigned char* in, unsigned char* out, int numbits,
                                     long length, _orv_old_des_key_schedule schedule,
                                     _orv_old_des_cblock* ivec, int enc) {
  DES_cfb_encrypt(in, out, numbits, length, ks(schedule), cb(ivec), enc);
}

OV_API void _orv_old_des_ecb_encrypt(_orv_old_des_cblock* input, _orv_old_des_cblock* output,
                                     _orv_old_des_key_schedule k, int enc) {
  DES_ecb_encrypt(cb(input), cb(output), ks(k), enc);
}

// Maps to DES_encrypt1, the full cipher with both permutations. data is two words, each holding
// its first block byte in the low bits.
OV_API void _orv_old_des_encrypt(DES_LONG* data, _orv_old_des_key_schedule k, int enc) {
  DES_encrypt1(data, ks(k), enc);
}

// Unlike the call above, this one runs the 16 rounds without the initial and final permutations.
OV_API void _orv_old_des_encrypt2(DES_LONG* data, _orv_old_des_key_schedule k, int enc) {
  DES_encrypt2(data, ks(k), enc);
}

OV_API void _orv_old_des_encrypt3(DES_LONG* data, _orv_old_des_key_schedule ks1,
                                  _orv_old_des_key_schedule ks2, _orv_old_des_key_schedule ks3) {
  DES_encrypt3(data, ks(ks1), ks(ks2), ks(ks3));
}

// Pass the schedules in encryption order here too; DES_decrypt3 starts from the third by itself,
// and swapping them in this call would undo that.
OV_API void _orv_old_des_decrypt3(DES_LONG* data, _orv_old_des_key_schedule ks1,
                                  _orv_old_des_key_schedule ks2, _orv_old_des_key_schedule ks3) {
  DES_decrypt3(data, ks(ks1), ks(ks2), ks(ks3));
}

OV_API void _orv_old_des_ede3_cbc_encrypt(_orv_old_des_cblock* input, _orv_old_des_cblock* output,
                                          long length, _orv_old_des_key_schedule ks1,
                                          _orv_old_des_key_schedule ks2,
                                          _orv_old_des_key_schedule ks3,
                                          _orv_old_des_cblock* ivec, int enc) {
  DES_ede3_cbc_encrypt(bytes(input), *output, length, ks(ks1), ks(ks2), ks(ks3), cb(ivec), enc);
}

// num goes through as a pointer, so the position within the current block carries over from one
// call to the next.
OV_API void _orv_old_des_ede3_cfb64_encrypt(unsigned char* in, unsigned char* out, long length,
                                            _orv_old_des_key_schedule ks1,
                                            _orv_old_des_key_schedule ks2,
                                            _orv_old_des_key_schedule ks3,
                                            _orv_old_des_cblock* ivec, int* num, int enc) {
  DES_ede3_cfb64_encrypt(in, out, length, ks(ks1), ks(ks2), ks(ks3), cb(ivec), num, enc);
}

// There is no enc argument because OFB XORs the same key stream in both directions.
OV_API void _orv_old_des_ede3_ofb64_encrypt(unsigned char* in, unsigned char* out, long length,
                                            _orv_old_des_key_schedule ks1,
                                            _orv_old_des_key_schedule ks2,
                                            _orv_old_des_key_schedule ks3,
                                            _orv_old_des_cblock* ivec, int* num) {
  DES_ede3_ofb64_encrypt(in, out, length, ks(ks1), ks(ks2), ks(ks3), cb(ivec), num);
}

// The parenthesised declarators are plain pointers to blocks, so cb applies to them as usual.
OV_API void _orv_old_des_xwhite_in2out(_orv_old_des_cblock(*des_key),
                                       _orv_old_des_cblock(*in_white),
                                       _orv_old_des_cblock(*out_white)) {
  DES_xwhite_in2out(cb(des_key), cb(in_white), cb(out_white));
}

// A result below len is normal: one call hands out at most one record, and plaintext that does not
// fit is kept for the next call. End of file gives 0, and an oversized record length gives -1.
OV_API int _orv_old_des_enc_read(int fd, char* buf, int len, _orv_old_des_key_schedule sched,
                                 _orv_old_des_cblock* iv) {
  return DES_enc_read(fd, buf, len, ks(sched), cb(iv));
}

// More than 16384 bytes are split into several records. The result counts plaintext bytes, without
// headers or padding, and is -1 on failure.
OV_API int _orv_old_des_enc_write(int fd, char* buf, int len, _orv_old_des_key_schedule sched,
                                  _orv_old_des_cblock* iv) {
  return DES_enc_write(fd, buf, len, ks(sched), cb(iv));
}

// ret needs 14 bytes: two salt characters, eleven hash characters and the terminator.
OV_API char* _orv_old_des_fcrypt(const char* buf, const char* salt, char* ret) {
  return DES_fcrypt(buf, salt, ret);
}

// The result lives in a static buffer that the next call overwrites, so copy it if it has to last.
OV_API char* _orv_old_des_crypt(const char* buf, const char* salt) { return DES_crypt(buf, salt); }

OV_API void _orv_old_des_ofb_encrypt(unsigned char* in, unsigned char* out, int numbits,
                                     long length, _orv_old_des_key_schedule schedule,
                                     _orv_old_des_cblock* ivec) {
  DES_ofb_encrypt(in, out, numbits, length, ks(schedule), cb(ivec));
}

OV_API void _orv_old_des_pcbc_encrypt(_orv_old_des_cblock* input, _orv_old_des_cblock* output,
                                      long length, _orv_old_des_key_schedule schedule,
                                      _orv_old_des_cblock* ivec, int enc) {
  DES_pcbc_encrypt(bytes(input), *output, length, ks(schedule), cb(ivec), enc);
}

// No key schedule is involved; the seed block takes the place that ivec has in the other calls.
OV_API DES_LONG _orv_old_des_quad_cksum(_orv_old_des_cblock* input, _orv_old_des_cblock* output,
                                        long length, int out_count, _orv_old_des_cblock* seed) {
  return DES_quad_cksum(bytes(input), cb(output), length, out_count, cb(seed));
}

// Goes to the random generator directly rather than to a DES_ function, feeding it the 8 bytes of
// the block.
OV_API void _orv_old_des_random_seed(_orv_old_des_cblock key) { RAND_seed(key, 8); }

// ret is a block passed by value in form, hence a byte pointer in fact, so cb does not fit and the
// cast is written out.
OV_API void _orv_old_des_random_key(_orv_old_des_cblock ret) {
  DES_random_key(reinterpret_cast<DES_cblock*>(ret));
}

OV_API int _orv_old_des_read_password(_orv_old_des_cblock* key, const char* prompt, int verify) {
  return DES_read_password(cb(key), prompt, verify);
}

OV_API int _orv_old_des_read_2passwords(_orv_old_des_cblock* key1, _orv_old_des_cblock* key2,
                                        const char* prompt, int verify) {
  return DES_read_2passwords(cb(key1), cb(key2), prompt, verify);
}

OV_API void _orv_old_des_set_odd_parity(_orv_old_des_cblock* key) { DES_set_odd_parity(cb(key)); }

// The comparison includes the parity bits, so set odd parity on the key first.
OV_API int _orv_old_des_is_weak_key(_orv_old_des_cblock* key) { return DES_is_weak_key(cb(key)); }

// With the key-check switch off this returns 0 for every key. With it on, -1 means wrong parity
// and -2 a weak key, and the schedule is then left unwritten.
OV_API int _orv_old_des_set_key(_orv_old_des_cblock* key, _orv_old_des_key_schedule schedule) {
  return DES_set_key(cb(key), ks(schedule));
}

// Behaves exactly as the setter above, because DES_key_sched itself calls DES_set_key.
OV_API int _orv_old_des_key_sched(_orv_old_des_cblock* key, _orv_old_des_key_schedule schedule) {
  return DES_key_sched(cb(key), ks(schedule));
}

OV_API void _orv_old_des_string_to_key(char* str, _orv_old_des_cblock* key) {
  DES_string_to_key(str, cb(key));
}

// Both keys are outputs, written from the one string.
OV_API void _orv_old_des_string_to_2keys(char* str, _orv_old_des_cblock* key1,
                                         _orv_old_des_cblock* key2) {
  DES_string_to_2keys(str, cb(key1), cb(key2));
}

OV_API void _orv_old_des_cfb64_encrypt(unsigned char* in, unsigned char* out, long length,
                                       _orv_old_des_key_schedule schedule,
                                       _orv_old_des_cblock* ivec, int* num, int enc) {
  DES_cfb64_encrypt(in, out, length, ks(schedule), cb(ivec), num, enc);
}

// The stream position is kept in num and the feedback block in ivec, so pass both back unchanged
// to continue a stream.
OV_API void _orv_old_des_ofb64_encrypt(unsigned char* in, unsigned char* out, long length,
                                       _orv_old_des_key_schedule schedule,
                                       _orv_old_des_cblock* ivec, int* num) {
  DES_ofb64_encrypt(in, out, length, ks(schedule), cb(ivec), num);
}

}  // extern "C"
