/* include/orvane/objects.h: the object-identifier database, the name registry and binary search. */
#ifndef ORVANE_OBJECTS_H
#define ORVANE_OBJECTS_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* BEGIN bsearch */
/* END bsearch */

/* BEGIN database */
/* END database */

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_OBJECTS_H */
