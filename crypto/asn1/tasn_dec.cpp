// crypto/asn1/tasn_dec.cpp: the template decoder (BER in, values out).
// Decoding works in place on the input: only string contents are copied, and a constructed
// string is gathered once into a buffer that the value then adopts. Every length read from the
// input is checked against what remains before it is used, and nesting is limited to kMaxDepth.
// SPDX-License-Identifier: Apache-2.0
#include <climits>
#include <cstring>

#include <orvane/objects.h>
#include <orvane/stack.h>

#include "crypto/asn1/asn1_local.h"
#include "crypto/internal/der.h"
#include "crypto/internal/reader.h"

namespace ov::asn1 {

namespace {

// Looks only at the newest error on the queue. That is enough because nested_error adds nothing on
// top of a depth failure, so the entry stays last while the nested calls return.
bool depth_failure() {
  const unsigned long e = ERR_peek_last_error();
  return ERR_GET_LIB(e) == ERR_LIB_ASN1 && ERR_GET_REASON(e) == ASN1_R_NESTED_TOO_DEEP;
}

// Adds the generic error of a failure found further down. A depth failure is reported once, not
// once per level, so that it stays on the (bounded) error queue.
void nested_error(int func, int line) {
  if (depth_failure()) return;
  ERR_put_error(ERR_LIB_ASN1, func, ERR_R_NESTED_ASN1_ERROR, __FILE__, line);
}

// Marks the cached header as used up. This has to happen as soon as the input position moves past
// that header, otherwise the next check_tlen would match the old header against new bytes.
void cache_clear(ASN1_TAG_CACHE* ctx) {
  if (ctx != nullptr) ctx->valid = 0;
}

// The len bytes at p as a cursor. SAFETY: every caller's (p, len) lies within the input that
// the caller of the decoder passed, and len is never negative past the entry points.
Reader input_at(const unsigned char* p, long len) {
  return Reader(std::span<const uint8_t>(p, len > 0 ? static_cast<size_t>(len) : 0));
}

// Consumes an end-of-contents marker if the next two bytes are one.
bool check_eoc(const unsigned char** in, long len) {
  // The cursor works on a copy of the position, so *in moves by two bytes on a match and stays put
  // otherwise. Callers rely on this and use p - q to reduce their remaining length.
  Reader r = input_at(*in, len);
  if (!der::eoc(&r)) return false;
  *in = r.position();
  return true;
}

// One header as the decoders use it, whether freshly parsed or taken from the cache. With
// indefinite set, len is only an upper bound for the content, and the real end must be found
// through the end-of-contents marker.
struct Tlen {
  long len = 0;        // content length (everything remaining when indefinite)
  int tag = 0;
  int aclass = 0;
  bool indefinite = false;
  bool constructed = false;
};

// Reads (or takes from the cache) the header at *in and checks it against the expected tag.
// 1: matched, *in advanced past the header; -1: optional and absent (nothing consumed, cache
// kept); 0: error.
int check_tlen(Tlen* out, const unsigned char** in, long len, int exptag, int expclass, bool opt,
               ASN1_TAG_CACHE* ctx) {
  // All work is done on a local position, so an error or an absent optional value leaves *in at
  // the header.
  const unsigned char* p = *in;
  Tlen h;
  long header_len = 0;
  // A valid cache means an earlier call looked at this same header without consuming it, for
  // instance for an optional field that did not match. Its values replace a second parse.
  if (ctx != nullptr && ctx->valid) {
    h.len = ctx->plen;
    h.tag = ctx->ptag;
    h.aclass = ctx->pclass;
    header_len = ctx->hdrlen;
    h.constructed = (ctx->ret & ASN1_HDR_CONSTRUCTED) != 0;
    h.indefinite = (ctx->ret & ASN1_HDR_INDEFINITE) != 0;
    // The cache belongs to this position; the bound is checked again for this caller's length.
    if (header_len > len || (!h.indefinite && h.len > len - header_len)) {
      OV_ERR(ASN1, ASN1_CHECK_TLEN, TOO_LONG);
      cache_clear(ctx);
      return 0;
    }
  } else {
    Reader r = input_at(p, len);
    der::Header dh;
    if (der::header(&r, &dh) != der::Status::kOk) {
      OV_ERR(ASN1, ASN1_CHECK_TLEN, BAD_OBJECT_HEADER);
      cache_clear(ctx);
      return 0;
    }
    // Both are bounded by der::kMaxLength, and the header by the input.
    h.len = static_cast<long>(dh.length);
    h.tag = static_cast<int>(dh.tag);
    h.aclass = dh.cls;
    h.constructed = dh.constructed;
    h.indefinite = dh.indefinite;
    header_len = static_cast<long>(dh.header_len);
    if (dh.length > r.remaining()) {
      OV_ERR(ASN1, ASN1_CHECK_TLEN, TOO_LONG);
      cache_clear(ctx);
      return 0;
    }
    // The header is stored before the tag is compared. A mismatch on an optional field, or a peek
    // with exptag -1, then leaves it ready for the next candidate at the same position.
    if (ctx != nullptr) {
      ctx->ret = (h.constructed ? ASN1_HDR_CONSTRUCTED : 0) |
                 (h.indefinite ? ASN1_HDR_INDEFINITE : 0);
      ctx->plen = h.len;
      ctx->ptag = h.tag;
      ctx->pclass = h.aclass;
      ctx->hdrlen = static_cast<int>(header_len);
      ctx->valid = 1;
    }
  }
  // A negative exptag accepts any tag and keeps the cache valid, which turns the call into a peek
  // when the caller discards the moved position. A caller that does consume the header must clear
  // the cache itself.
  if (exptag >= 0) {
    if (exptag != h.tag || expclass != h.aclass) {
      // Absent is not an error here: the cache survives, so the following field or CHOICE
      // alternative tests the same header.
      if (opt) return -1;
      cache_clear(ctx);
      OV_ERR(ASN1, ASN1_CHECK_TLEN, WRONG_TAG);
      return 0;
    }
    cache_clear(ctx);
  }
  // For an indefinite length the content may run to the end of the enclosing input.
  if (h.indefinite) h.len = len - header_len;
  *out = h;
  *in = p + header_len;
  return 1;
}

// A growable buffer for gathered string parts, released unless adopted.
struct Gathered {
  // The buffer belongs to this object until release() hands it over, so early returns in
  // d2i_ex_primitive free it through the destructor.
  unsigned char* data = nullptr;
  long len = 0;
  long cap = 0;
  ~Gathered() { OV_FREE(data); }
  bool append(const unsigned char* p, long n) {
    // n is bounded by the input, and the input by the caller's long length.
    if (n > cap - len - 1) {
      long want = cap < 64 ? 64 : cap;
      while (want - len - 1 < n) {
        // Capacity doubles from 64 and is refused once another doubling would pass INT_MAX, so the
        // largest buffer is 2^30 bytes and every gathered length fits the int length of a string
        // value.
        if (want > LONG_MAX / 2 || want > INT_MAX / 2) return false;
        want *= 2;
      }
      auto* grown = static_cast<unsigned char*>(OV_REALLOC(data, want));
      if (grown == nullptr) return false;
      data = grown;
      cap = want;
    }
    if (n > 0) std::memcpy(data + len, p, static_cast<size_t>(n));
    len += n;
    return true;
  }
  // Gives up ownership without freeing. It is called after the value has adopted the buffer, so
  // that the destructor does not free memory the value now holds.
  unsigned char* release() {
    unsigned char* d = data;
    data = nullptr;
    return d;
  }
};

// Gathers the segments of a constructed string. Segments may carry any tag but may not be
// constructed themselves, so this never recurses.
bool collect(Gathered* buf, const unsigned char** in, long len, bool inf) {
  // Appends the content of each segment and drops the segment headers. For the indefinite content
  // 04 02 61 62 04 01 63 00 00 the buffer receives 61 62 63, and *in ends up behind the final
  // marker. With a definite length the loop simply runs until len reaches 0.
  const unsigned char* p = *in;
  while (len > 0) {
    const unsigned char* q = p;
    if (check_eoc(&p, len)) {
      // A marker is legal only as the end of an indefinite-length string; inside a definite length
      // it is an error, not an early end.
      if (!inf) {
        OV_ERR(ASN1, ASN1_COLLECT, UNEXPECTED_EOC);
        return false;
      }
      inf = false;
      break;
    }
    Tlen t;
    // No cache is passed: the segment headers are consumed on the spot, and the caller's cache
    // describes the outer value.
    if (check_tlen(&t, &p, len, -1, 0, false, nullptr) <= 0) {
      nested_error(ASN1_F_ASN1_COLLECT, __LINE__);
      return false;
    }
    if (t.constructed) {
      OV_ERR(ASN1, ASN1_COLLECT, NESTED_ASN1_STRING);
      return false;
    }
    if (!buf->append(p, t.len)) {
      OV_ERR_R(ASN1, ASN1_COLLECT, ERR_R_MALLOC_FAILURE);
      return false;
    }
    p += t.len;
    len -= p - q;
  }
  // Still set here means the input ran out before the closing marker was seen.
  if (inf) {
    OV_ERR(ASN1, ASN1_COLLECT, MISSING_EOC);
    return false;
  }
  *in = p;
  return true;
}

// Finds the end of an indefinite-length value by counting nested indefinite headers against
// end-of-contents markers; iterative, so nesting costs no stack.
bool find_end(const unsigned char** in, long len, bool inf) {
  if (!inf) {
    *in += len;
    return true;
  }
  const unsigned char* p = *in;
  // Starts at 1 for the value whose header the caller has already consumed. For 30 80 02 01 05 00
  // 00 00 00 the count goes to 2 at the inner header, the INTEGER is skipped whole, and the two
  // markers bring it to 1 and then 0, so the end lies after 9 bytes.
  unsigned long expected_eoc = 1;
  while (len > 0) {
    if (check_eoc(&p, len)) {
      --expected_eoc;
      if (expected_eoc == 0) break;
      len -= 2;
      continue;
    }
    const unsigned char* q = p;
    Tlen t;
    if (check_tlen(&t, &p, len, -1, 0, false, nullptr) <= 0) {
      nested_error(ASN1_F_ASN1_FIND_END, __LINE__);
      return false;
    }
    // Only the header of an indefinite value is stepped over, so its contents are walked by this
    // same loop. A definite value is skipped in one step, whatever it contains.
    if (t.indefinite)
      ++expected_eoc;
    else
      p += t.len;
    len -= p - q;
  }
  if (expected_eoc != 0) {
    OV_ERR(ASN1, ASN1_FIND_END, MISSING_EOC);
    return false;
  }
  *in = p;
  return true;
}

// Content octets to value. *free_cont is cleared when a gathered buffer is adopted.
bool ex_c2i(ASN1_VALUE** pval, const unsigned char* cont, long len, int utype, bool* free_cont,
            unsigned char* gathered, const ASN1_ITEM* it) {
  const auto* pf = static_cast<const ASN1_PRIMITIVE_OPS*>(it->hooks);
  if (pf != nullptr && pf->prim_c2i != nullptr) {
    if (len > INT_MAX) return false;
    // The flag goes in as "the content is a gathered buffer" and comes back cleared if the hook
    // took that buffer over. The result decides in d2i_ex_primitive whether the buffer is freed or
    // released.
    char fc = *free_cont ? 1 : 0;
    const int r = pf->prim_c2i(pval, cont, static_cast<int>(len), utype, &fc, it);
    *free_cont = fc != 0;
    return r != 0;
  }
  // The limit is one below INT_MAX, so the length plus one trailing byte still fits an int.
  if (len > INT_MAX - 1) {
    OV_ERR(ASN1, ASN1_EX_C2I, TOO_LONG);
    return false;
  }
  ASN1_VALUE** opval = nullptr;
  ASN1_TYPE* typ = nullptr;
  // For ANY the decoded value goes inside an ASN1_TYPE. From here pval points at the union member
  // in that wrapper, while opval remembers the outer slot, which must be cleared if decoding
  // fails.
  if (it->utype == V_ASN1_ANY) {
    if (*pval == nullptr) {
      typ = static_cast<ASN1_TYPE*>(OV_MALLOC(sizeof(ASN1_TYPE)));
      if (typ == nullptr) {
        OV_ERR_R(ASN1, ASN1_EX_C2I, ERR_R_MALLOC_FAILURE);
        return false;
      }
      typ->type = -1;
      typ->value.ptr = nullptr;
      *pval = reinterpret_cast<ASN1_VALUE*>(typ);
    } else {
      typ = reinterpret_cast<ASN1_TYPE*>(*pval);
    }
    // A wrapper being reused for another type drops its old value first. With an equal type the
    // old value stays and is decoded into again.
    if (utype != typ->type) ASN1_TYPE_set(typ, utype, nullptr);
    opval = pval;
    pval = &typ->value.asn1_value;
  }
  bool ok = false;
  switch (utype) {
    case V_ASN1_OBJECT: {
      const unsigned char* q = cont;
      ok = c2i_ASN1_OBJECT(reinterpret_cast<ASN1_OBJECT**>(pval), &q, len) != nullptr;
      break;
    }
    // NULL has no content to store. Outside an ASN1_TYPE the slot is set to the pointer value 1,
    // which is a marker and not an allocation, so it must not be dereferenced or freed; within an
    // ASN1_TYPE it is turned back into a null pointer below.
    case V_ASN1_NULL:
      if (len != 0) {
        OV_ERR(ASN1, ASN1_EX_C2I, NULL_IS_WRONG_LENGTH);
        break;
      }
      *pval = reinterpret_cast<ASN1_VALUE*>(1);
      ok = true;
      break;
    case V_ASN1_BOOLEAN:
      if (len != 1) {
        OV_ERR(ASN1, ASN1_EX_C2I, BOOLEAN_IS_WRONG_LENGTH);
        break;
      }
      if (typ != nullptr) typ->value.ptr = nullptr;  // the whole slot, not just 32 bits
      *int_slot(pval) = cont[0];
      ok = true;
      break;
    case V_ASN1_BIT_STRING: {
      const unsigned char* q = cont;
      ok = c2i_ASN1_BIT_STRING(reinterpret_cast<ASN1_BIT_STRING**>(pval), &q, len) != nullptr;
      break;
    }
    case V_ASN1_INTEGER:
    case V_ASN1_NEG_INTEGER:
    case V_ASN1_ENUMERATED:
    case V_ASN1_NEG_ENUMERATED: {
      const unsigned char* q = cont;
      ASN1_INTEGER* tint =
          c2i_ASN1_INTEGER(reinterpret_cast<ASN1_INTEGER**>(pval), &q, len);
      if (tint == nullptr) break;
      // The content parser tells the sign but not which of the two types was read. The type is
      // rebuilt from the tag, keeping only the sign bit that the parser set.
      tint->type = utype | (tint->type & V_ASN1_NEG);
      ok = true;
      break;
    }
    // Takes the string types as well as SEQUENCE, SET and OTHER, which are stored as strings
    // holding a complete encoding.
    default: {
      auto* stmp = reinterpret_cast<ASN1_STRING*>(*pval);
      if (stmp == nullptr) {
        stmp = ASN1_STRING_type_new(utype);
        if (stmp == nullptr) break;
        *pval = reinterpret_cast<ASN1_VALUE*>(stmp);
      } else {
        stmp->type = utype;
      }
      // A gathered buffer becomes the string's data without a copy. The old data has to be freed
      // first, and clearing the flag tells the caller that the buffer is no longer its own.
      if (*free_cont) {
        OV_FREE(stmp->data);
        stmp->data = gathered;
        stmp->length = static_cast<int>(len);
        *free_cont = false;
        ok = true;
      } else if (ASN1_STRING_set(stmp, cont, static_cast<int>(len))) {
        ok = true;
      } else {
        OV_ERR_R(ASN1, ASN1_EX_C2I, ERR_R_MALLOC_FAILURE);
        // The string is freed even when the caller supplied it, so the slot is nulled at once to
        // keep later cleanup from freeing it again.
        ASN1_STRING_free(stmp);
        *pval = nullptr;
      }
      break;
    }
  }
  if (ok) {
    if (typ != nullptr && utype == V_ASN1_NULL) typ->value.ptr = nullptr;
    return true;
  }
  // On failure the ASN1_TYPE goes away too, including one that was there before the call. Clearing
  // the outer slot stops item_ex_free from reaching the freed wrapper.
  if (typ != nullptr) {
    type_clear_value(typ);
    OV_FREE(typ);
    *opval = nullptr;
  }
  return false;
}

// Decodes one primitive, ANY or multi-string value in three steps: settle the type and tag, find
// the content octets, and let ex_c2i build the value. Returns 1 on success, 0 on error and -1 when
// an optional value is absent; *in moves only on success.
int d2i_ex_primitive(ASN1_VALUE** pval, const unsigned char** in, long inlen,
                     const ASN1_ITEM* it, int tag, int aclass, bool opt, ASN1_TAG_CACHE* ctx) {
  int utype;
  // A multi-string item keeps a mask of allowed types in utype, so the actual type arrives in the
  // tag argument, where item_body_d2i puts the tag it has just read.
  if (it->kind == ASN1_KIND_MSTRING) {
    utype = tag;
    tag = -1;
  } else {
    utype = it->utype;
  }
  if (utype == V_ASN1_ANY) {
    // ANY takes its type from the tag it finds. An implicit tag would hide that type, and since
    // any tag matches, an optional ANY could not be told from the field after it.
    if (tag >= 0) {
      OV_ERR(ASN1, ASN1_D2I_EX_PRIMITIVE, ILLEGAL_TAGGED_ANY);
      return 0;
    }
    if (opt) {
      OV_ERR(ASN1, ASN1_D2I_EX_PRIMITIVE, ILLEGAL_OPTIONAL_ANY);
      return 0;
    }
    const unsigned char* p = *in;
    Tlen peek;
    // Peeks at the header to learn the type: p is thrown away and the cache keeps the header for
    // the second check_tlen below.
    if (check_tlen(&peek, &p, inlen, -1, 0, false, ctx) <= 0) {
      nested_error(ASN1_F_ASN1_D2I_EX_PRIMITIVE, __LINE__);
      return 0;
    }
    utype = peek.aclass != V_ASN1_UNIVERSAL ? V_ASN1_OTHER : peek.tag;
    // Universal tag 0 is the end-of-contents marker, never a value.
    if (utype == V_ASN1_EOC) {
      cache_clear(ctx);
      OV_ERR(ASN1, ASN1_D2I_EX_PRIMITIVE, UNEXPECTED_EOC);
      return 0;
    }
  }
  // Without an implicit tag the value must carry the universal tag of its own type.
  if (tag == -1) {
    tag = utype;
    aclass = V_ASN1_UNIVERSAL;
  }
  const unsigned char* p = *in;
  Tlen t;
  const int r = check_tlen(&t, &p, inlen, tag, aclass, opt, ctx);
  if (r == 0) {
    nested_error(ASN1_F_ASN1_D2I_EX_PRIMITIVE, __LINE__);
    return 0;
  }
  if (r == -1) return -1;
  // A header consumed without a tag comparison leaves the cache describing it: drop it.
  cache_clear(ctx);
  const unsigned char* cont;
  long len;
  Gathered buf;
  bool free_cont = false;
  if (utype == V_ASN1_SEQUENCE || utype == V_ASN1_SET || utype == V_ASN1_OTHER) {
    if (utype != V_ASN1_OTHER && !t.constructed) {
      OV_ERR(ASN1, ASN1_D2I_EX_PRIMITIVE, TYPE_NOT_CONSTRUCTED);
      return 0;
    }
    // Held as its complete encoding, header included.
    cont = *in;
    // Moves p to the end of the value. The content then runs from the first header byte to p, so
    // an indefinite value keeps its closing marker as well.
    if (!find_end(&p, t.len, t.indefinite)) {
      nested_error(ASN1_F_ASN1_D2I_EX_PRIMITIVE, __LINE__);
      return 0;
    }
    len = p - cont;
  } else if (t.constructed) {
    // A constructed encoding of a primitive type arrives in segments, which are joined before the
    // content parsers see them.
    if (!collect(&buf, &p, t.len, t.indefinite)) return 0;
    // The gathered buffer always ends with an uncounted zero byte.
    if (!buf.append(reinterpret_cast<const unsigned char*>(""), 1)) {
      OV_ERR_R(ASN1, ASN1_D2I_EX_PRIMITIVE, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    // Takes the terminator out of the count again, so the value's length covers content only.
    buf.len -= 1;
    len = buf.len;
    cont = buf.data;
    free_cont = true;
  } else {
    cont = p;
    len = t.len;
    p += t.len;
  }
  // Where the parser did not adopt the buffer, as with an INTEGER sent in segments, free_cont
  // stays true and the destructor of buf frees it.
  if (!ex_c2i(pval, cont, len, utype, &free_cont, buf.data, it)) return 0;
  if (!free_cont) buf.release();
  *in = p;
  return 1;
}

// Attaches the item name, and the field name if a field is to blame, to the newest error. Called
// at each level that fails, it builds up the path to the failing field.
void add_field_data(const ASN1_TEMPLATE* errtt, const ASN1_ITEM* it) {
  const char* type = it->sname != nullptr ? it->sname : "";
  if (errtt != nullptr)
    ERR_add_error_data(4, "Field=", errtt->field_name != nullptr ? errtt->field_name : "",
                       ", Type=", type);
  else
    ERR_add_error_data(2, "Type=", type);
}

int template_noexp_d2i(ASN1_VALUE** val, const unsigned char** in, long len,
                       const ASN1_TEMPLATE* tt, bool opt, ASN1_TAG_CACHE* ctx, int depth);

// Releases the ANY DEFINED BY fields of a record being decoded again, while the selectors that
// say what they hold are still the old ones.
void release_defined_by(ASN1_VALUE** pval, const ASN1_ITEM* it) {
  // The slot must be null before decoding begins: once a new selector is read, do_adb may pick
  // another template, and the old pointer would then be treated as a value of the wrong type.
  for (int32_t i = it->tcount - 1; i >= 0; --i) {
    const ASN1_TEMPLATE* tt = &it->templates[i];
    if ((tt->flags & ASN1_TPL_DEFINED_BY_MASK) == 0) continue;
    const ASN1_TEMPLATE* seqtt = do_adb(pval, tt, false);
    if (seqtt != nullptr) template_free(field_ptr(pval, seqtt), seqtt);
    *field_ptr(pval, tt) = nullptr;
  }
}

// Decodes a record field by field in template order. len counts the bytes left in the content and
// i the field to be read next; both outlive the main loop, because the checks after it depend on
// where reading stopped. *errtt names the failing field for the error text.
int sequence_d2i(ASN1_VALUE** pval, const unsigned char** in, long len, const ASN1_ITEM* it,
                 int tag, int aclass, bool opt, ASN1_TAG_CACHE* ctx, bool combine, int depth,
                 const ASN1_TEMPLATE** errtt) {
  const ASN1_ITEM_HOOKS* aux = item_hooks(it);
  ASN1_EVENT_CB* cb = item_cb(it);
  const unsigned char* p = *in;
  const long tmplen = len;
  if (tag == -1) {
    tag = V_ASN1_SEQUENCE;
    aclass = V_ASN1_UNIVERSAL;
  }
  Tlen t;
  const int r = check_tlen(&t, &p, len, tag, aclass, opt, ctx);
  if (r == 0) {
    nested_error(ASN1_F_ASN1_ITEM_EX_D2I, __LINE__);
    return 0;
  }
  if (r == -1) return -1;
  len = t.len;
  bool seq_eoc = t.indefinite;
  bool seq_nolen = seq_eoc;
  // With this hook flag the declared length is set aside: fields may use all input after the
  // header, and bytes left over are not reported as a mismatch.
  if (aux != nullptr && (aux->flags & ASN1_HOOK_LENIENT_LENGTH)) {
    len = tmplen - (p - *in);
    seq_nolen = true;
  }
  if (!t.constructed) {
    OV_ERR(ASN1, ASN1_ITEM_EX_D2I, SEQUENCE_NOT_CONSTRUCTED);
    return 0;
  }
  if (*pval == nullptr) {
    if (!item_ex_new(pval, it, combine)) {
      nested_error(ASN1_F_ASN1_ITEM_EX_D2I, __LINE__);
      return 0;
    }
  } else {
    // The record is decoded into again. Ordinary fields are replaced or freed as the loop reaches
    // them, but the ANY DEFINED BY fields must go now, before their selectors are overwritten.
    release_defined_by(pval, it);
  }
  if (cb != nullptr && !cb(ASN1_EV_DECODE_BEFORE, pval, it)) {
    OV_ERR(ASN1, ASN1_ITEM_EX_D2I, AUX_ERROR);
    return 0;
  }
  int32_t i = 0;
  for (; i < it->tcount; ++i) {
    // For an ANY DEFINED BY field the real template depends on a selector in this record, so it is
    // looked up only when the loop gets here and earlier fields hold their new values.
    const ASN1_TEMPLATE* seqtt = do_adb(pval, &it->templates[i], true);
    if (seqtt == nullptr) return 0;
    ASN1_VALUE** pseqval = field_ptr(pval, seqtt);
    // Leaves i at the first field without data. For 30 03 02 01 05 and a record of an INTEGER and
    // an optional BOOLEAN, len is 0 after the first field and the loop stops with i = 1.
    if (len == 0) break;
    const unsigned char* q = p;
    if (check_eoc(&p, len)) {
      if (!seq_eoc) {
        OV_ERR(ASN1, ASN1_ITEM_EX_D2I, UNEXPECTED_EOC);
        return 0;
      }
      len -= p - q;
      seq_eoc = false;
      break;
    }
    // The last field is read as mandatory while data remains: nothing else could follow it.
    const bool isopt = i == it->tcount - 1 ? false : (seqtt->flags & ASN1_TPL_OPTIONAL) != 0;
    const int ret = template_ex_d2i(pseqval, &p, len, seqtt, isopt, ctx, depth);
    if (ret == 0) {
      *errtt = seqtt;
      nested_error(ASN1_F_ASN1_ITEM_EX_D2I, __LINE__);
      return 0;
    }
    if (ret == -1) {
      // An absent optional field is emptied, so a reused record does not keep the value from an
      // earlier decode.
      template_free(pseqval, seqtt);
      continue;
    }
    len -= p - q;
  }
  // Reached with seq_eoc still set when the fields were used up, or the data ran out, before a
  // marker was read; the marker must then come next.
  if (seq_eoc && !check_eoc(&p, len)) {
    OV_ERR(ASN1, ASN1_ITEM_EX_D2I, MISSING_EOC);
    return 0;
  }
  if (!seq_nolen && len != 0) {
    OV_ERR(ASN1, ASN1_ITEM_EX_D2I, SEQUENCE_LENGTH_MISMATCH);
    return 0;
  }
  // The fields from i on had no data. Optional ones are emptied, and the first mandatory one makes
  // the record fail.
  for (; i < it->tcount; ++i) {
    const ASN1_TEMPLATE* seqtt = do_adb(pval, &it->templates[i], true);
    if (seqtt == nullptr) return 0;
    if ((seqtt->flags & ASN1_TPL_OPTIONAL) == 0) {
      *errtt = seqtt;
      OV_ERR(ASN1, ASN1_ITEM_EX_D2I, FIELD_MISSING);
      return 0;
    }
    template_free(field_ptr(pval, seqtt), seqtt);
  }
  // Hands the exact input bytes of the record, header included, to enc_save, so that sequence_i2d
  // can later write them back through enc_restore. It has to come before *in moves, since *in
  // still marks the start.
  if (!enc_save(pval, *in, p - *in, it)) {
    OV_ERR(ASN1, ASN1_ITEM_EX_D2I, AUX_ERROR);
    return 0;
  }
  *in = p;
  if (cb != nullptr && !cb(ASN1_EV_DECODE_AFTER, pval, it)) {
    OV_ERR(ASN1, ASN1_ITEM_EX_D2I, AUX_ERROR);
    return 0;
  }
  return 1;
}

// Tries the alternatives in order until one accepts the header. The selector is written only after
// an alternative has been decoded, so a reused record keeps -1 through a failed attempt and
// cleanup does not mistake a half-read field for the active one.
int choice_d2i(ASN1_VALUE** pval, const unsigned char** in, long len, const ASN1_ITEM* it,
               bool opt, ASN1_TAG_CACHE* ctx, bool combine, int depth,
               const ASN1_TEMPLATE** errtt) {
  ASN1_EVENT_CB* cb = item_cb(it);
  if (cb != nullptr && !cb(ASN1_EV_DECODE_BEFORE, pval, it)) {
    OV_ERR(ASN1, ASN1_ITEM_EX_D2I, AUX_ERROR);
    return 0;
  }
  if (*pval != nullptr) {
    // A reused record may hold another alternative: release it before decoding into the record.
    const int old = get_choice_selector(pval, it);
    if (old >= 0 && old < it->tcount) {
      const ASN1_TEMPLATE* tt = &it->templates[old];
      template_free(field_ptr(pval, tt), tt);
    }
    set_choice_selector(pval, -1, it);
  } else if (!item_ex_new(pval, it, combine)) {
    nested_error(ASN1_F_ASN1_ITEM_EX_D2I, __LINE__);
    return 0;
  }
  const unsigned char* p = *in;
  int32_t i = 0;
  for (; i < it->tcount; ++i) {
    const ASN1_TEMPLATE* tt = &it->templates[i];
    // Each alternative is tried as optional: a wrong tag gives -1, consumes nothing and leaves the
    // header cached for the next one. An error after a matching tag ends the search.
    const int ret = template_ex_d2i(field_ptr(pval, tt), &p, len, tt, true, ctx, depth);
    if (ret == -1) continue;
    if (ret > 0) break;
    *errtt = tt;
    nested_error(ASN1_F_ASN1_ITEM_EX_D2I, __LINE__);
    return 0;
  }
  if (i == it->tcount) {
    if (opt) {
      // An absent CHOICE releases the record made or reset above, because item_ex_d2i does no
      // cleanup when the result is -1.
      item_ex_free(pval, it, combine);
      return -1;
    }
    OV_ERR(ASN1, ASN1_ITEM_EX_D2I, NO_MATCHING_CHOICE_TYPE);
    return 0;
  }
  set_choice_selector(pval, i, it);
  *in = p;
  if (cb != nullptr && !cb(ASN1_EV_DECODE_AFTER, pval, it)) {
    OV_ERR(ASN1, ASN1_ITEM_EX_D2I, AUX_ERROR);
    return 0;
  }
  return 1;
}

// Dispatches on the item kind. The results follow the same convention throughout: 1 decoded, 0
// failed, -1 optional and absent. Cleanup after a 0 is left to item_ex_d2i.
int item_body_d2i(ASN1_VALUE** pval, const unsigned char** in, long len, const ASN1_ITEM* it,
                  int tag, int aclass, bool opt, ASN1_TAG_CACHE* ctx, bool combine, int depth,
                  const ASN1_TEMPLATE** errtt) {
  switch (it->kind) {
    case ASN1_KIND_PRIMITIVE:
      if (it->templates != nullptr) {
        // Such an item stands for a single template with its own tagging, so a tag or an optional
        // flag from outside has nowhere to apply.
        if (tag != -1 || opt) {
          OV_ERR(ASN1, ASN1_ITEM_EX_D2I, ILLEGAL_OPTIONS_ON_ITEM_TEMPLATE);
          return 0;
        }
        return template_ex_d2i(pval, in, len, it->templates, opt, ctx, depth);
      }
      return d2i_ex_primitive(pval, in, len, it, tag, aclass, opt, ctx);
    case ASN1_KIND_MSTRING: {
      const unsigned char* p = *in;
      Tlen t;
      if (check_tlen(&t, &p, len, -1, 0, true, ctx) <= 0) {
        nested_error(ASN1_F_ASN1_ITEM_EX_D2I, __LINE__);
        return 0;
      }
      if (t.aclass != V_ASN1_UNIVERSAL) {
        if (opt) return -1;
        OV_ERR(ASN1, ASN1_ITEM_EX_D2I, MSTRING_NOT_UNIVERSAL);
        return 0;
      }
      // The item's utype is a set of bits, one group per permitted string type, and the tag found
      // must hit one of them.
      if ((tag2bit(t.tag) & static_cast<unsigned long>(it->utype)) == 0) {
        if (opt) return -1;
        OV_ERR(ASN1, ASN1_ITEM_EX_D2I, MSTRING_WRONG_TAG);
        return 0;
      }
      // The header was only peeked at, so decoding starts again at *in with the tag now known and
      // the optional question settled.
      return d2i_ex_primitive(pval, in, len, it, t.tag, 0, false, ctx);
    }
    case ASN1_KIND_EXTERN: {
      const auto* ef = static_cast<const ASN1_EXTERN_OPS*>(it->hooks);
      const int r = ef->ext_d2i(pval, in, len, it, tag, aclass, opt ? 1 : 0, ctx);
      // The hook has consumed the value, so a header cached from before it no longer describes the
      // current position.
      if (r > 0) cache_clear(ctx);
      return r;
    }
    case ASN1_KIND_COMPAT: {
      const auto* cf = static_cast<const ASN1_COMPAT_OPS*>(it->hooks);
      const unsigned char* p = *in;
      // The old-style function knows nothing of optional fields. The tag is therefore tested here
      // first, and p is put back to the header because the function reads the whole value itself.
      if (opt) {
        const int exptag = tag == -1 ? it->utype : tag;
        const int expclass = tag == -1 ? V_ASN1_UNIVERSAL : aclass;
        Tlen t;
        const int r = check_tlen(&t, &p, len, exptag, expclass, true, ctx);
        if (r == 0) {
          nested_error(ASN1_F_ASN1_ITEM_EX_D2I, __LINE__);
          return 0;
        }
        if (r == -1) return -1;
        p = *in;
      }
      cache_clear(ctx);
      ASN1_VALUE* v = cf->asn1_d2i(pval, &p, len);
      if (v == nullptr) {
        nested_error(ASN1_F_ASN1_ITEM_EX_D2I, __LINE__);
        return 0;
      }
      *pval = v;
      *in = p;
      return 1;
    }
    case ASN1_KIND_CHOICE:
      return choice_d2i(pval, in, len, it, opt, ctx, combine, depth, errtt);
    case ASN1_KIND_SEQUENCE:
    case ASN1_KIND_NDEF_SEQUENCE:
      return sequence_d2i(pval, in, len, it, tag, aclass, opt, ctx, combine, depth, errtt);
    default:
      return 0;
  }
}

// Releases a field on every failure path of its decoder; dismissed once the field is complete.
class FieldGuard {
 public:
  FieldGuard(ASN1_VALUE** val, const ASN1_TEMPLATE* tt) : val_(val), tt_(tt) {}
  FieldGuard(const FieldGuard&) = delete;
  FieldGuard& operator=(const FieldGuard&) = delete;
  ~FieldGuard() {
    if (val_ != nullptr) template_free(val_, tt_);
  }
  // After this the destructor does nothing and the field keeps its value.
  void dismiss() { val_ = nullptr; }

 private:
  ASN1_VALUE** val_;
  const ASN1_TEMPLATE* tt_;
};

// SET OF / SEQUENCE OF: the elements into the field's stack (the old elements are released).
int list_d2i(ASN1_VALUE** val, const unsigned char** in, long len, const ASN1_TEMPLATE* tt,
             bool opt, ASN1_TAG_CACHE* ctx, int depth) {
  const uint32_t flags = tt->flags;
  int sktag = (flags & ASN1_TPL_SET_OF) ? V_ASN1_SET : V_ASN1_SEQUENCE;
  int skaclass = V_ASN1_UNIVERSAL;
  // An implicit tag replaces the universal SET or SEQUENCE tag of the list. The elements keep
  // their own tags.
  if (flags & ASN1_TPL_IMPLICIT) {
    sktag = tt->tag;
    skaclass = static_cast<int>(flags & ASN1_TPL_CLASS_MASK);
  }
  const unsigned char* p = *in;
  Tlen t;
  const int r = check_tlen(&t, &p, len, sktag, skaclass, opt, ctx);
  if (r == 0) {
    nested_error(ASN1_F_ASN1_TEMPLATE_NOEXP_D2I, __LINE__);
    return 0;
  }
  if (r == -1) return -1;
  const ASN1_ITEM* eit = tt->item();
  auto* sk = reinterpret_cast<PTR_STACK*>(*val);
  if (sk == nullptr) {
    sk = sk_new_null();
    if (sk == nullptr) {
      OV_ERR_R(ASN1, ASN1_TEMPLATE_NOEXP_D2I, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    *val = reinterpret_cast<ASN1_VALUE*>(sk);
  } else {
    // The stack object is kept and only its elements are freed, so decoding into an existing field
    // does not append to the old list.
    while (sk_num(sk) > 0) {
      auto* v = static_cast<ASN1_VALUE*>(sk_pop(sk));
      item_ex_free(&v, eit, false);
    }
  }
  // From here on a failed return frees the stack with all elements pushed so far. It starts after
  // the header check, so an absent optional list leaves the field as it was.
  FieldGuard guard(val, tt);
  long sklen = t.len;
  bool sk_eoc = t.indefinite;
  while (sklen > 0) {
    const unsigned char* q = p;
    if (check_eoc(&p, sklen)) {
      if (!sk_eoc) {
        OV_ERR(ASN1, ASN1_TEMPLATE_NOEXP_D2I, UNEXPECTED_EOC);
        return 0;
      }
      sklen -= p - q;
      sk_eoc = false;
      break;
    }
    ASN1_VALUE* elem = nullptr;
    // Elements are mandatory: while bytes remain, anything that is not an element or a legal
    // marker fails the whole list.
    if (item_ex_d2i(&elem, &p, sklen, eit, -1, 0, false, ctx, false, depth) <= 0) {
      nested_error(ASN1_F_ASN1_TEMPLATE_NOEXP_D2I, __LINE__);
      return 0;
    }
    sklen -= p - q;
    if (!sk_push(sk, elem)) {
      // The element is not on the stack yet, so the guard cannot reach it and it must be freed
      // here.
      item_ex_free(&elem, eit, false);
      OV_ERR_R(ASN1, ASN1_TEMPLATE_NOEXP_D2I, ERR_R_MALLOC_FAILURE);
      return 0;
    }
  }
  if (sk_eoc) {
    OV_ERR(ASN1, ASN1_TEMPLATE_NOEXP_D2I, MISSING_EOC);
    return 0;
  }
  guard.dismiss();
  *in = p;
  return 1;
}

int template_noexp_d2i(ASN1_VALUE** val, const unsigned char** in, long len,
                       const ASN1_TEMPLATE* tt, bool opt, ASN1_TAG_CACHE* ctx, int depth) {
  const uint32_t flags = tt->flags;
  if (flags & ASN1_TPL_LIST_MASK) return list_d2i(val, in, len, tt, opt, ctx, depth);
  const bool implicit = (flags & ASN1_TPL_IMPLICIT) != 0;
  // An implicit tag is passed down to take the place of the item's own tag, while -1 lets the item
  // use its default.
  const int tag = implicit ? tt->tag : -1;
  const int aclass = implicit ? static_cast<int>(flags & ASN1_TPL_CLASS_MASK) : 0;
  const bool combine = (flags & ASN1_TPL_COMBINE) != 0;
  // An embedded record lives in the parent at the field's place.
  auto* embedded = reinterpret_cast<ASN1_VALUE*>(val);
  // For an embedded record the slot is a local pointer that already holds the address of the
  // field. The item decoder thus sees a non-null value and fills the parent's memory.
  ASN1_VALUE** slot = combine ? &embedded : val;
  const unsigned char* p = *in;
  const int r = item_ex_d2i(slot, &p, len, tt->item(), tag, aclass, opt, ctx, combine, depth);
  if (r == 0) {
    // The item decoder has already released the value and cleared the slot.
    nested_error(ASN1_F_ASN1_TEMPLATE_NOEXP_D2I, __LINE__);
    return 0;
  }
  if (r == -1) return -1;
  *in = p;
  return 1;
}

}  // namespace

// Decodes a field with its optional outer EXPLICIT tag and leaves the inside to
// template_noexp_d2i. Depth is passed on unchanged, because item_ex_d2i does the counting.
int template_ex_d2i(ASN1_VALUE** val, const unsigned char** in, long inlen,
                    const ASN1_TEMPLATE* tt, bool opt, ASN1_TAG_CACHE* ctx, int depth) {
  if (val == nullptr) return 0;
  const uint32_t flags = tt->flags;
  if ((flags & ASN1_TPL_EXPLICIT) == 0)
    return template_noexp_d2i(val, in, inlen, tt, opt, ctx, depth);
  const int aclass = static_cast<int>(flags & ASN1_TPL_CLASS_MASK);
  const unsigned char* p = *in;
  Tlen t;
  const int r = check_tlen(&t, &p, inlen, tt->tag, aclass, opt, ctx);
  if (r == 0) {
    nested_error(ASN1_F_ASN1_TEMPLATE_EX_D2I, __LINE__);
    return 0;
  }
  if (r == -1) return -1;
  if (!t.constructed) {
    OV_ERR(ASN1, ASN1_TEMPLATE_EX_D2I, EXPLICIT_TAG_NOT_CONSTRUCTED);
    return 0;
  }
  long len = t.len;
  const unsigned char* q = p;
  // The outer tag has already settled whether the field is present, so the inner value is read as
  // mandatory and limited to the wrapper's content. For A0 03 02 01 05, len is 3, the INTEGER uses
  // 3, and 0 must remain.
  if (template_noexp_d2i(val, &p, len, tt, false, ctx, depth) <= 0) {
    nested_error(ASN1_F_ASN1_TEMPLATE_EX_D2I, __LINE__);
    return 0;
  }
  len -= p - q;
  if (t.indefinite) {
    if (!check_eoc(&p, len)) {
      OV_ERR(ASN1, ASN1_TEMPLATE_EX_D2I, MISSING_EOC);
      // The inner decoder succeeded and did no cleanup, so the finished value has to be released
      // here and in the length check below.
      template_free(val, tt);
      return 0;
    }
  } else if (len != 0) {
    OV_ERR(ASN1, ASN1_TEMPLATE_EX_D2I, EXPLICIT_LENGTH_MISMATCH);
    template_free(val, tt);
    return 0;
  }
  *in = p;
  return 1;
}

// Each nested item passes through here, which makes it the one place that counts depth and cleans
// up after a failure. Results other than 0 are returned untouched, so on -1 the cached header
// stays valid for the caller's next field.
int item_ex_d2i(ASN1_VALUE** pval, const unsigned char** in, long len, const ASN1_ITEM* it,
                int tag, int aclass, bool opt, ASN1_TAG_CACHE* ctx, bool combine, int depth) {
  if (pval == nullptr || in == nullptr || *in == nullptr || it == nullptr) return 0;
  const ASN1_TEMPLATE* errtt = nullptr;
  int r;
  // Entry points start at 0, so levels 1 to kMaxDepth are decoded and the next one fails before it
  // reads anything.
  if (++depth > kMaxDepth) {
    OV_ERR(ASN1, ASN1_ITEM_EX_D2I, NESTED_TOO_DEEP);
    r = 0;
  } else {
    r = item_body_d2i(pval, in, len, it, tag, aclass, opt, ctx, combine, depth, &errtt);
  }
  if (r != 0) return r;
  // Decoding never leaves a partly built value behind.
  cache_clear(ctx);
  item_ex_free(pval, it, combine);
  // For a depth failure only the level that detected it adds its names. The levels above would
  // otherwise each append theirs to the same error as they return.
  if (!depth_failure() || depth == kMaxDepth + 1) add_field_data(errtt, it);
  return 0;
}

}  // namespace ov::asn1

// The cache comes from the caller, so an external decoder can pass on the one it was given and a
// header already read is not parsed again.
extern "C" OV_API int ASN1_item_ex_d2i(ASN1_VALUE** pval, const unsigned char** in, long len,
                                       const ASN1_ITEM* it, int tag, int aclass, char opt,
                                       ASN1_TAG_CACHE* ctx) {
  return ov::asn1::item_ex_d2i(pval, in, len, it, tag, aclass, opt != 0, ctx, false, 0);
}

extern "C" OV_API ASN1_VALUE* ASN1_item_d2i(ASN1_VALUE** pval, const unsigned char** in, long len,
                                            const ASN1_ITEM* it) {
  // One zeroed cache serves the whole decode, since every nested call works on the same input in
  // order.
  ASN1_TAG_CACHE c{};
  ASN1_VALUE* tmp = nullptr;
  if (pval == nullptr) pval = &tmp;
  // On a decoding failure the value in *pval is released, even if the caller supplied it, so a
  // pointer kept from before the call must not be used afterwards.
  if (ov::asn1::item_ex_d2i(pval, in, len, it, -1, 0, false, &c, false, 0) > 0) return *pval;
  return nullptr;
}

extern "C" OV_API int ASN1_template_d2i(ASN1_VALUE** pval, const unsigned char** in, long len,
                                        const ASN1_TEMPLATE* tt) {
  // The pointers are checked here because template_ex_d2i reads *in and tt without testing them.
  if (pval == nullptr || in == nullptr || *in == nullptr || tt == nullptr) return 0;
  ASN1_TAG_CACHE c{};
  return ov::asn1::template_ex_d2i(pval, in, len, tt, false, &c, 0);
}
