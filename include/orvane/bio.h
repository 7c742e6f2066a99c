/* include/orvane/bio.h: the BIO I/O abstraction: core, chains and formatting; source, sink and filter BIOs. */
#ifndef ORVANE_BIO_H
#define ORVANE_BIO_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/time.h>
#include <orvane/crypto.h>

#ifdef __cplusplus
extern "C" {
#endif

/* BEGIN printf */
/* END printf */

/* BEGIN core */
/* END core */

/* BEGIN sources-sinks */
/* END sources-sinks */

/* BEGIN filters */
/* END filters */

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_BIO_H */
