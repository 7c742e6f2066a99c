/* include/orvane/evp.h: the EVP layer: digests, ciphers, key derivation, base64 and keys. */
#ifndef ORVANE_EVP_H
#define ORVANE_EVP_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>
#include <stdint.h>
#include <orvane/crypto.h>

#ifdef __cplusplus
extern "C" {
#endif

/* BEGIN digests */
/* END digests */

/* BEGIN ciphers */
/* END ciphers */

/* BEGIN kdf-pbe-base64 */
/* END kdf-pbe-base64 */

/* BEGIN pkey */
/* END pkey */

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_EVP_H */
