// tests/fuzz/bio_pair_ops_fuzz.cpp: byte-coded operation sequences on a memory BIO and a BIO
// pair (reads, writes, gets, zero-copy calls with any count, controls), checking that the bytes
// come out in the order they went in and that no count reaches memory outside the buffers.
#include <cstdint>
#include <cstring>
#include <deque>

#include <orvane/bio.h>
#include <orvane/err.h>

// Runs two-byte steps, an operation and a signed count, against the real BIOs and mirrors each one
// in a deque that holds the bytes still unread. Writes append only the accepted bytes to the
// model; reads pop from its front and trap on a mismatch. Both channels draw their data from one
// running counter, and pair traffic flows only from a to b.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  BIO* mem = BIO_new(BIO_s_mem());
  BIO* a = nullptr;
  BIO* b = nullptr;
  // Buffer sizes run from 1 to 64 while a write may ask for up to 127 bytes, so short writes on
  // the pair are expected.
  if (mem == nullptr || !BIO_new_bio_pair(&a, 1 + data[0] % 64, &b, 1 + data[1] % 64)) {
    BIO_free(mem);
    return 0;
  }
  std::deque<char> mem_model;
  std::deque<char> pair_model;  // a -> b
  char buf[300];
  unsigned char counter = 0;
  // A trailing byte without a partner is ignored: with size 5, bytes 2 and 3 form a step and byte
  // 4 is dropped.
  for (size_t i = 2; i + 1 < size; i += 2) {
    const uint8_t op = data[i];
    const int n = static_cast<int8_t>(data[i + 1]);  // negative counts on purpose
    switch (op % 8) {
      case 0: {
        for (int k = 0; k < 128; ++k) buf[k] = static_cast<char>(counter + k);
        const int w = BIO_write(mem, buf, n < 0 ? n : n % 128);
        for (int k = 0; k < w; ++k) mem_model.push_back(buf[k]);
        // Advancing by w rather than by the requested count keeps the stored bytes consecutive, so
        // a lost or swapped byte shows up as a mismatch.
        if (w > 0) counter = static_cast<unsigned char>(counter + w);
        break;
      }
      case 1: {
        const int r = BIO_read(mem, buf, n);
        // A zero or negative result skips the loop and leaves the model as it was.
        for (int k = 0; k < r; ++k) {
          if (mem_model.empty() || mem_model.front() != buf[k]) __builtin_trap();
          mem_model.pop_front();
        }
        break;
      }
      case 2: {
        const int r = BIO_gets(mem, buf, n);
        for (int k = 0; k < r; ++k) {
          if (mem_model.empty() || mem_model.front() != buf[k]) __builtin_trap();
          mem_model.pop_front();
        }
        break;
      }
      case 3: {
        for (int k = 0; k < 128; ++k) buf[k] = static_cast<char>(counter + k);
        const int w = BIO_write(a, buf, n < 0 ? n : n % 128);
        for (int k = 0; k < w; ++k) pair_model.push_back(buf[k]);
        if (w > 0) counter = static_cast<unsigned char>(counter + w);
        break;
      }
      case 4: {
        const int r = BIO_read(b, buf, n);
        for (int k = 0; k < r; ++k) {
          if (pair_model.empty() || pair_model.front() != buf[k]) __builtin_trap();
          pair_model.pop_front();
        }
        break;
      }
      case 5: {
        char* p = nullptr;
        const int r = BIO_nread(b, &p, n);
        for (int k = 0; k < r; ++k) {
          // The bytes are compared in place through p, so this must happen before a later write
          // can reuse that space.
          if (pair_model.empty() || pair_model.front() != p[k]) __builtin_trap();
          pair_model.pop_front();
        }
        break;
      }
      case 6: {
        char* p = nullptr;
        const int space = BIO_nwrite0(a, &p);
        if (space > 0) {
          // All the offered space is filled before the commit, since the count accepted is not yet
          // known; only the first w bytes enter the model.
          for (int k = 0; k < space; ++k) p[k] = static_cast<char>(counter + k);
          const int w = BIO_nwrite(a, &p, n);
          for (int k = 0; k < w; ++k) pair_model.push_back(static_cast<char>(counter + k));
          if (w > 0) counter = static_cast<unsigned char>(counter + w);
        }
        break;
      }
      case 7:
        if (n == 0) {
          // The BIO and its model must be emptied together, or the pending check below would trap.
          BIO_reset(mem);
          mem_model.clear();
        }
        if (static_cast<size_t>(BIO_pending(b)) != pair_model.size()) __builtin_trap();
        if (static_cast<size_t>(BIO_pending(mem)) != mem_model.size()) __builtin_trap();
        break;
    }
  }
  BIO_free(mem);
  BIO_free(a);
  BIO_free(b);
  ERR_clear_error();
  return 0;
}
