// crypto/bio/bio_local.h: what the BIO types of this directory share beyond <orvane/bio.h>.
//
// Formatting rule for every caller of BIO_printf, BIO_vprintf, BIO_snprintf and BIO_vsnprintf:
// the format is always a literal of our own. Text from outside (names, file contents, PEM
// headers, configuration values, peer data) goes through "%s", never as the format, because the
// engine honours %n and would write through the caller's arguments. -Wformat=2 enforces this.
#pragma once

#include <orvane/bio.h>

namespace ov::bio {

// The class of a BIO's application data.
inline constexpr int kExDataClass = CRYPTO_EX_INDEX_BIO;

}  // namespace ov::bio
