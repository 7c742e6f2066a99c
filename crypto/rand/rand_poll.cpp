// crypto/rand/rand_poll.cpp: entropy gathering: the system poll that seeds the pool on first use,
// window-event mixing and the screen poll. System randomness comes from getrandom(2) (or
// /dev/urandom) and is credited in full; process identity and clocks are mixed in uncredited.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/rand.h>

#include <cstdint>

#include "crypto/platform/platform_entropy.h"

namespace ov::rand {
namespace {

// Enough credited system randomness for the pool to count as seeded (32).
constexpr int kSystemBytes = 32;

void add_timer() {
  const uint64_t t = ov::platform::monotonic_ns();
  RAND_add(&t, sizeof(t), 0.0);
}

// Previous event values, per process, for the event credit.
struct EventHistory {
  unsigned long last_key = 0;
  int last_x = 0, last_y = 0;
  int last_dx = 0, last_dy = 0;
};
EventHistory g_events;

}  // namespace
}  // namespace ov::rand

// Returns 1 when system randomness was obtained, 0 when only the uncredited sources were mixed.
extern "C" OV_API int RAND_poll(void) {
  unsigned char buf[ov::rand::kSystemBytes];
  const bool got = ov::platform::system_random(buf, sizeof(buf));
  if (got) RAND_add(buf, sizeof(buf), ov::rand::kSystemBytes);
  ORVANE_cleanse(buf, sizeof(buf));

  const unsigned long pid = ov::platform::process_id();
  RAND_add(&pid, sizeof(pid), 0.0);
  const unsigned long uid = ov::platform::user_id();
  RAND_add(&uid, sizeof(uid), 0.0);
  const uint64_t wall = ov::platform::realtime_ns();
  RAND_add(&wall, sizeof(wall), 0.0);
  ov::rand::add_timer();
  return got ? 1 : 0;
}

extern "C" OV_API int RAND_event(unsigned int message, unsigned long wparam, long lparam) {
  double add_entropy = 0;
  auto& h = ov::rand::g_events;
  switch (message) {
    case 0x100:  // key down
      if (wparam != h.last_key) add_entropy = 0.05;
      h.last_key = wparam;
      break;
    case 0x200: {  // mouse move
      const int x = static_cast<int>(static_cast<unsigned long>(lparam) & 0xffff);
      const int y = static_cast<int>((static_cast<unsigned long>(lparam) >> 16) & 0xffff);
      const int dx = x - h.last_x, dy = y - h.last_y;
      if (x != h.last_x && y != h.last_y && dx != h.last_dx && dy != h.last_dy) add_entropy = 0.2;
      h.last_x = x;
      h.last_y = y;
      h.last_dx = dx;
      h.last_dy = dy;
      break;
    }
    default:
      break;
  }
  ov::rand::add_timer();
  RAND_add(&message, sizeof(message), add_entropy);
  RAND_add(&wparam, sizeof(wparam), 0.0);
  RAND_add(&lparam, sizeof(lparam), 0.0);
  return RAND_status();
}

// There is no display to sample here: the screen poll is the system poll.
extern "C" OV_API void RAND_screen(void) { RAND_poll(); }
