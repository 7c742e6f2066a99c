/* include/orvane/asn1.h: ASN.1 values, the template codec and the primitive types. */
#ifndef ORVANE_ASN1_H
#define ORVANE_ASN1_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>
#include <stdint.h>
#include <time.h>
#include <orvane/crypto.h>

#ifdef __cplusplus
extern "C" {
#endif

/* BEGIN objects */
/* END objects */

/* BEGIN codec */
/* END codec */

/* BEGIN primitives */
/* END primitives */

/* BEGIN text */
/* END text */

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_ASN1_H */
