/* include/orvane/ovconf.h: build configuration shared by every public header.
 * OV_API marks the functions and data that the shared libraries export. */
#ifndef ORVANE_OVCONF_H
#define ORVANE_OVCONF_H

#if defined(__GNUC__) || defined(__clang__)
#define OV_API __attribute__((visibility("default")))
#else
#define OV_API
#endif

/* Algorithms and features this build leaves out. */
#ifndef ORVANE_NO_CAMELLIA
#define ORVANE_NO_CAMELLIA
#endif
#ifndef ORVANE_NO_SEED
#define ORVANE_NO_SEED
#endif
#ifndef ORVANE_NO_RC5
#define ORVANE_NO_RC5
#endif
#ifndef ORVANE_NO_MDC2
#define ORVANE_NO_MDC2
#endif
#ifndef ORVANE_NO_TLSEXT
#define ORVANE_NO_TLSEXT
#endif
#ifndef ORVANE_NO_KRB5
#define ORVANE_NO_KRB5
#endif

/* Installation directory reported by the version texts and used for default paths. */
#define ORVANE_DIR "/usr/local/ssl"

#endif /* ORVANE_OVCONF_H */
