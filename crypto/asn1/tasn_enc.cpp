// crypto/asn1/tasn_enc.cpp: the template encoder (values in, DER out; indefinite lengths only
// where a template allows streaming and the caller asks for it).
// Every encoder first measures (out == null) and then writes, so the allocating form makes one
// buffer of the exact size. Lengths are summed with overflow checks; -1 means failure.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <climits>
#include <cstring>

#include <orvane/objects.h>
#include <orvane/stack.h>

#include "crypto/asn1/asn1_local.h"

namespace ov::asn1 {

namespace {

// Adds a field length to a running total; false on failure or overflow.
bool add_len(int* total, int part) {
  // A negative part is an encoder's failure code. Adding it would shrink the total and hide the
  // error.
  if (part < 0) return false;
  return checked_add_int(total, part);
}

// Content octets of a primitive value. Returns the content length, -1 to omit the value, -2 for
// streamed content, -3 on error. *putype may be updated (ANY and MSTRING take it from the value).
int ex_i2c(ASN1_VALUE** pval, unsigned char* cout, int* putype, const ASN1_ITEM* it) {
  const auto* pf = static_cast<const ASN1_PRIMITIVE_OPS*>(it->hooks);
  // A hook replaces the whole conversion and has to follow the same return codes, as its result is
  // passed on unchanged.
  if (pf != nullptr && pf->prim_i2c != nullptr) return pf->prim_i2c(pval, cout, putype, it);
  int utype;
  if (it->kind == ASN1_KIND_MSTRING) {
    if (*pval == nullptr) return -1;
    utype = reinterpret_cast<ASN1_STRING*>(*pval)->type;
    // A negative INTEGER or ENUMERATED keeps its sign in the type; the tag is the plain one.
    if (utype == V_ASN1_NEG_INTEGER || utype == V_ASN1_NEG_ENUMERATED) utype &= ~V_ASN1_NEG;
    *putype = utype;
  } else if (it->utype == V_ASN1_ANY) {
    if (*pval == nullptr) return -1;
    auto* typ = reinterpret_cast<ASN1_TYPE*>(*pval);
    utype = typ->type;
    *putype = utype;
    // From here pval refers to the value inside the ASN1_TYPE, so the code below treats it like a
    // plain field of that type.
    pval = &typ->value.asn1_value;
  } else {
    utype = *putype;
  }
  // BOOLEAN and NULL are exempt because their slots do not hold a pointer to test: a BOOLEAN keeps
  // an int there, and a NULL has nothing to store.
  if (utype != V_ASN1_BOOLEAN && utype != V_ASN1_NULL && *pval == nullptr) return -1;
  const unsigned char* cont = nullptr;
  unsigned char c;
  int len;
  switch (utype) {
    case V_ASN1_OBJECT: {
      const auto* obj = reinterpret_cast<const ASN1_OBJECT*>(*pval);
      cont = obj->data;
      len = obj->data != nullptr ? obj->length : 0;
      break;
    }
    case V_ASN1_NULL:
      len = 0;
      break;
    case V_ASN1_BOOLEAN: {
      const int32_t v = *int_slot(pval);
      // In a BOOLEAN slot -1 means absent, which is different from 0 for FALSE.
      if (v == -1) return -1;
      // The item's size holds the default: above 0 for TRUE, 0 for FALSE, negative for none. With
      // size 0 the value 0 is omitted and 255 is written. ANY has no default, so both are written.
      if (it->utype != V_ASN1_ANY) {
        // A value equal to the field's DEFAULT is not written (X.690 11.5).
        if (v != 0 && it->size > 0) return -1;
        if (v == 0 && it->size == 0) return -1;
      }
      c = static_cast<unsigned char>(v);
      // c is declared outside the switch because cont still points at it when the bytes are copied
      // below.
      cont = &c;
      len = 1;
      break;
    }
    case V_ASN1_BIT_STRING:
      // The converter moves the pointer it is given, but that is the local cout. The caller's *out
      // stays put and is advanced in ex_i2d_primitive.
      return i2c_ASN1_BIT_STRING(reinterpret_cast<ASN1_BIT_STRING*>(*pval),
                                 cout != nullptr ? &cout : nullptr);
    case V_ASN1_INTEGER:
    case V_ASN1_NEG_INTEGER:
    case V_ASN1_ENUMERATED:
    case V_ASN1_NEG_ENUMERATED:
      return i2c_ASN1_INTEGER(reinterpret_cast<ASN1_INTEGER*>(*pval),
                              cout != nullptr ? &cout : nullptr);
    default: {
      auto* str = reinterpret_cast<ASN1_STRING*>(*pval);
      if (it->size == ASN1_OCTET_STRING_STREAM && (str->flags & ASN1_STRING_FLAG_NDEF)) {
        // Streamed content: the caller's writer fills it in after the header.
        if (cout != nullptr) {
          // The string's own buffer is freed and its data then points to the content position in
          // the output, with length 0 because nothing has been written there yet.
          OV_FREE(str->data);
          str->data = cout;
          str->length = 0;
        }
        return -2;
      }
      cont = str->data;
      len = str->data != nullptr ? str->length : 0;
      break;
    }
  }
  if (len < 0) return -3;
  if (cout != nullptr && len > 0) std::memcpy(cout, cont, static_cast<size_t>(len));
  return len;
}

// Calls ex_i2c twice, first with no buffer to learn the type and length, then to write behind the
// header. Returns the full encoded size, 0 for an omitted value or -1 on error.
int ex_i2d_primitive(ASN1_VALUE** pval, unsigned char** out, const ASN1_ITEM* it, int tag,
                     int aclass) {
  int utype = it->utype;
  int len = ex_i2c(pval, nullptr, &utype, it);
  if (len == -3) return -1;
  if (len == -1) return 0;
  // SEQUENCE, SET and OTHER values hold their whole encoding, header included.
  const bool usetag = !(utype == V_ASN1_SEQUENCE || utype == V_ASN1_SET || utype == V_ASN1_OTHER);
  int ndef = 0;
  // 2 selects the indefinite form in the header functions. The content counts as 0 here because it
  // is supplied later.
  if (len == -2) {
    ndef = 2;
    len = 0;
  }
  if (len < 0) return -1;
  // This must follow ex_i2c, which is what fills in the real type for ANY and multi-string values.
  if (tag == -1) tag = utype;
  if (usetag && tag < 0) return -1;  // a value whose type was never set
  // An INTEGER 5 has len 1 and a two-byte header, so total is 3. A value stored with its own
  // header counts as it is.
  const int total = usetag ? ASN1_object_size(ndef, len, tag) : len;
  if (total < 0 || out == nullptr) return total;
  if (usetag) ASN1_put_object(out, ndef, len, tag, aclass);
  if (ex_i2c(pval, *out, &utype, it) == -3) return -1;
  if (ndef != 0)
    ASN1_put_eoc(out);
  else
    *out += len;
  return total;
}

// One encoded element during sorting. data points into the scratch buffer and field at the stack's
// element; neither is owned here.
struct DerEnc {
  const unsigned char* data;
  int length;
  ASN1_VALUE* field;
};

// Writes the elements of a SET OF / SEQUENCE OF. SET OF (do_sort 1) sorts the encodings in DER
// order; SET ORDER (do_sort 2) also leaves the stack in that order.
bool set_seq_out(PTR_STACK* sk, unsigned char** out, int skcontlen, const ASN1_ITEM* item,
                 int do_sort, int iclass) {
  const int n = sk_num(sk);
  // Unsorted lists and lists of fewer than two elements need no reordering, so they go straight to
  // the output.
  if (do_sort == 0 || n < 2) {
    for (int i = 0; i < n; ++i) {
      auto* v = static_cast<ASN1_VALUE*>(sk_value(sk, i));
      if (ASN1_item_ex_i2d(&v, out, item, -1, iclass) < 0) return false;
    }
    return true;
  }
  auto* list = static_cast<DerEnc*>(OV_MALLOC(sizeof(DerEnc) * static_cast<size_t>(n)));
  // skcontlen is the sum measured by template_ex_i2d, so all encodings fit side by side in one
  // block.
  auto* scratch = static_cast<unsigned char*>(OV_MALLOC(skcontlen > 0 ? skcontlen : 1));
  if (list == nullptr || scratch == nullptr) {
    OV_FREE(list);
    OV_FREE(scratch);
    OV_ERR_R(ASN1, ASN1_SET_SEQ_OUT, ERR_R_MALLOC_FAILURE);
    return false;
  }
  unsigned char* p = scratch;
  bool ok = true;
  for (int i = 0; i < n && ok; ++i) {
    auto* v = static_cast<ASN1_VALUE*>(sk_value(sk, i));
    list[i].data = p;
    list[i].field = v;
    list[i].length = ASN1_item_ex_i2d(&v, &p, item, -1, iclass);
    ok = list[i].length >= 0 && p - scratch <= skcontlen;
  }
  if (ok) {
    // Orders the finished encodings, not the values: 02 01 03 comes before 02 01 05, and both come
    // before 02 02 01 00.
    std::sort(list, list + n, [](const DerEnc& a, const DerEnc& b) {
      return der_cmp(a.data, a.length, b.data, b.length) < 0;
    });
    for (int i = 0; i < n; ++i) {
      if (list[i].length > 0) std::memcpy(*out, list[i].data, static_cast<size_t>(list[i].length));
      *out += list[i].length;
    }
    // Reordering waits until all elements have been encoded, because the first loop still reads
    // the stack by index. The sum of the lengths does not depend on the order, so the size
    // measured earlier still holds.
    if (do_sort == 2) {
      for (int i = 0; i < n; ++i) sk_set(sk, i, list[i].field);
    }
  }
  OV_FREE(list);
  OV_FREE(scratch);
  return ok;
}

}  // namespace

bool checked_add_int(int* total, int part) {
  int r;
  // On overflow *total keeps its old value, and the false result must stop the caller from using
  // it.
  if (__builtin_add_overflow(*total, part, &r)) return false;
  *total = r;
  return true;
}

// Encodes one field with its tagging. iclass carries two things: the class of a tag given by the
// caller and the flag that asks for indefinite lengths. The two are separated here, so nested
// calls receive the flag without the caller's class.
int template_ex_i2d(ASN1_VALUE** pval, unsigned char** out, const ASN1_TEMPLATE* tt, int tag,
                    int iclass) {
  const uint32_t flags = tt->flags;
  int ttag, tclass;
  if (flags & ASN1_TPL_TAG_MASK) {
    // A tag from the template and one from the caller cannot both apply.
    if (tag != -1) return -1;
    ttag = tt->tag;
    tclass = static_cast<int>(flags & ASN1_TPL_CLASS_MASK);
  } else if (tag != -1) {
    ttag = tag;
    tclass = iclass & V_ASN1_PRIVATE;
  } else {
    ttag = -1;
    tclass = 0;
  }
  iclass &= ~V_ASN1_PRIVATE;
  // The indefinite form, 2, needs both the template's permission and the caller's request;
  // otherwise the constructed form with a known length, 1, is used.
  const int ndef = ((flags & ASN1_TPL_NDEF) && (iclass & ASN1_TPL_NDEF)) ? 2 : 1;
  const ASN1_ITEM* item = tt->item();

  ASN1_VALUE* embedded = nullptr;
  // The field's own address is the record, so a local pointer to it gives the item encoder the
  // double pointer it expects.
  if (flags & ASN1_TPL_COMBINE) {
    embedded = reinterpret_cast<ASN1_VALUE*>(pval);
    pval = &embedded;
  }

  if (flags & ASN1_TPL_LIST_MASK) {
    auto* sk = reinterpret_cast<PTR_STACK*>(*pval);
    // A missing stack is an absent field and adds nothing, whereas an existing but empty one is
    // still written with a header and zero content.
    if (sk == nullptr) return 0;
    const uint32_t list = flags & ASN1_TPL_LIST_MASK;
    const int isset = list == ASN1_TPL_SET_ORDER ? 2 : (list == ASN1_TPL_SET_OF ? 1 : 0);
    int sktag, skaclass;
    // An implicit tag takes the place of the list's own tag. With EXPLICIT the list keeps its
    // universal tag and ttag goes on the wrapper.
    if (ttag != -1 && (flags & ASN1_TPL_EXPLICIT) == 0) {
      sktag = ttag;
      skaclass = tclass;
    } else {
      skaclass = V_ASN1_UNIVERSAL;
      sktag = isset != 0 ? V_ASN1_SET : V_ASN1_SEQUENCE;
    }
    int skcontlen = 0;
    for (int i = 0; i < sk_num(sk); ++i) {
      auto* v = static_cast<ASN1_VALUE*>(sk_value(sk, i));
      if (!add_len(&skcontlen, ASN1_item_ex_i2d(&v, nullptr, item, -1, iclass))) return -1;
    }
    const int sklen = ASN1_object_size(ndef, skcontlen, sktag);
    if (sklen < 0) return -1;
    // Two elements of 3 bytes give skcontlen 6, sklen 8 with the list header, and 10 with an
    // explicit wrapper around it.
    const int ret = (flags & ASN1_TPL_EXPLICIT) ? ASN1_object_size(ndef, sklen, ttag) : sklen;
    if (ret < 0 || out == nullptr) return ret;
    if (flags & ASN1_TPL_EXPLICIT) ASN1_put_object(out, ndef, sklen, ttag, tclass);
    ASN1_put_object(out, ndef, skcontlen, sktag, skaclass);
    if (!set_seq_out(sk, out, skcontlen, item, isset, iclass)) return -1;
    if (ndef == 2) {
      // The list's marker comes first and the wrapper's second, the reverse of the order in which
      // the headers were written.
      ASN1_put_eoc(out);
      if (flags & ASN1_TPL_EXPLICIT) ASN1_put_eoc(out);
    }
    return ret;
  }

  if (flags & ASN1_TPL_EXPLICIT) {
    const int i = ASN1_item_ex_i2d(pval, nullptr, item, -1, iclass);
    // A value that encodes to nothing gets no wrapper either, so an absent explicit field leaves
    // no empty tag behind.
    if (i <= 0) return i;
    const int ret = ASN1_object_size(ndef, i, ttag);
    if (ret < 0 || out == nullptr) return ret;
    ASN1_put_object(out, ndef, i, ttag, tclass);
    if (ASN1_item_ex_i2d(pval, out, item, -1, iclass) < 0) return -1;
    if (ndef == 2) ASN1_put_eoc(out);
    return ret;
  }
  // For an implicit or untagged field the item writes the header itself, with the class and the
  // streaming flag joined again.
  return ASN1_item_ex_i2d(pval, out, item, ttag, tclass | iclass);
}

namespace {

int sequence_i2d(ASN1_VALUE** pval, unsigned char** out, const ASN1_ITEM* it, int tag,
                 int aclass) {
  int seqcontlen = 0;
  // A record that still has its saved encoding is answered from that, before any callback runs or
  // any field is visited.
  if (enc_restore(&seqcontlen, out, pval, it)) return seqcontlen;
  if (tag == -1) {
    tag = V_ASN1_SEQUENCE;
    aclass = (aclass & ~V_ASN1_PRIVATE) | V_ASN1_UNIVERSAL;
  }
  const int ndef = ((aclass & ASN1_TPL_NDEF) && it->kind == ASN1_KIND_NDEF_SEQUENCE) ? 2 : 1;
  ASN1_EVENT_CB* cb = item_cb(it);
  // Runs on the measuring call as well as the writing one, so a callback that changes the record
  // must give the same result both times.
  if (cb != nullptr && !cb(ASN1_EV_ENCODE_BEFORE, pval, it)) return -1;
  // The content length is needed before the header can be written, so the fields are measured even
  // when a buffer is given. Absent fields contribute 0.
  for (int32_t i = 0; i < it->tcount; ++i) {
    const ASN1_TEMPLATE* seqtt = do_adb(pval, &it->templates[i], true);
    if (seqtt == nullptr) return -1;
    const int l = template_ex_i2d(field_ptr(pval, seqtt), nullptr, seqtt, -1, aclass);
    if (!add_len(&seqcontlen, l)) return -1;
  }
  const int seqlen = ASN1_object_size(ndef, seqcontlen, tag);
  if (seqlen < 0 || out == nullptr) return seqlen;
  ASN1_put_object(out, ndef, seqcontlen, tag, aclass);
  for (int32_t i = 0; i < it->tcount; ++i) {
    const ASN1_TEMPLATE* seqtt = do_adb(pval, &it->templates[i], true);
    if (seqtt == nullptr) return -1;
    if (template_ex_i2d(field_ptr(pval, seqtt), out, seqtt, -1, aclass) < 0) return -1;
  }
  if (ndef == 2) ASN1_put_eoc(out);
  // Reached only when output was written, because a measuring call has returned above.
  if (cb != nullptr && !cb(ASN1_EV_ENCODE_AFTER, pval, it)) return -1;
  return seqlen;
}

// Supports three uses: out null only measures; *out null allocates a buffer that the caller then
// owns, with *out at its start; otherwise the encoding goes to *out, which is advanced past it.
int flags_i2d(ASN1_VALUE* val, unsigned char** out, const ASN1_ITEM* it, int flags) {
  if (it == nullptr) return -1;
  if (out != nullptr && *out == nullptr) {
    const int len = ASN1_item_ex_i2d(&val, nullptr, it, -1, flags);
    // With nothing to encode no buffer is allocated, and *out stays null next to a result of 0.
    if (len <= 0) return len;
    auto* buf = static_cast<unsigned char*>(OV_MALLOC(len));
    if (buf == nullptr) {
      OV_ERR_R(ASN1, ASN1_ITEM_I2D, ERR_R_MALLOC_FAILURE);
      return -1;
    }
    // The encoder moves p forward, while buf keeps the start for the check, for freeing and for
    // the caller.
    unsigned char* p = buf;
    const int written = ASN1_item_ex_i2d(&val, &p, it, -1, flags);
    // A value that changes between measuring and writing (a callback, a SET ORDER stack being
    // rewritten elsewhere) must not produce a buffer whose length is wrong.
    if (written != len || p - buf != len) {
      OV_FREE(buf);
      OV_ERR(ASN1, ASN1_ITEM_I2D, ENCODE_ERROR);
      return -1;
    }
    *out = buf;
    return len;
  }
  return ASN1_item_ex_i2d(&val, out, it, -1, flags);
}

}  // namespace

}  // namespace ov::asn1

extern "C" OV_API int ASN1_item_ex_i2d(ASN1_VALUE** pval, unsigned char** out,
                                       const ASN1_ITEM* it, int tag, int aclass) {
  using namespace ov::asn1;
  if (pval == nullptr || it == nullptr) return -1;
  // A null value of any other kind is an absent field and takes no bytes. PRIMITIVE is left out
  // because its slot may hold a BOOLEAN, where 0 is a real value.
  if (it->kind != ASN1_KIND_PRIMITIVE && *pval == nullptr) return 0;
  switch (it->kind) {
    case ASN1_KIND_PRIMITIVE:
      if (it->templates != nullptr) return template_ex_i2d(pval, out, it->templates, tag, aclass);
      return ex_i2d_primitive(pval, out, it, tag, aclass);
    case ASN1_KIND_MSTRING:
      // The caller's tag is not used: the receiver can tell which string type was chosen only from
      // its own tag.
      return ex_i2d_primitive(pval, out, it, -1, aclass);
    case ASN1_KIND_CHOICE: {
      ASN1_EVENT_CB* cb = item_cb(it);
      if (cb != nullptr && !cb(ASN1_EV_ENCODE_BEFORE, pval, it)) return -1;
      const int i = get_choice_selector(pval, it);
      // A selector outside the table means no alternative has been chosen, and the CHOICE then
      // encodes to 0 bytes.
      if (i >= 0 && i < it->tcount) {
        const ASN1_TEMPLATE* chtt = &it->templates[i];
        return template_ex_i2d(field_ptr(pval, chtt), out, chtt, -1, aclass);
      }
      if (cb != nullptr) cb(ASN1_EV_ENCODE_AFTER, pval, it);
      return 0;
    }
    case ASN1_KIND_EXTERN: {
      const auto* ef = static_cast<const ASN1_EXTERN_OPS*>(it->hooks);
      return ef->ext_i2d(pval, out, it, tag, aclass);
    }
    case ASN1_KIND_COMPAT: {
      const auto* cf = static_cast<const ASN1_COMPAT_OPS*>(it->hooks);
      // The start is remembered because asn1_i2d moves *out past the value. With context class
      // 0x80 and tag 1, a leading 0x30 becomes 0x80 | 0x01 | 0x20 = 0xA1, keeping the constructed
      // bit.
      unsigned char* p = out != nullptr ? *out : nullptr;
      const int i = cf->asn1_i2d(*pval, out);
      // An implicit tag replaces the identifier byte; this serves tag numbers up to 30.
      if (p != nullptr && i > 0 && tag != -1)
        *p = static_cast<unsigned char>((aclass & V_ASN1_PRIVATE) | (tag & V_ASN1_PRIMITIVE_TAG) |
                                        (*p & V_ASN1_CONSTRUCTED));
      return i;
    }
    case ASN1_KIND_SEQUENCE:
    case ASN1_KIND_NDEF_SEQUENCE:
      return sequence_i2d(pval, out, it, tag, aclass);
    default:
      return 0;
  }
}

extern "C" OV_API int ASN1_item_i2d(ASN1_VALUE* val, unsigned char** out, const ASN1_ITEM* it) {
  // Without the streaming flag, templates that would permit an indefinite length use a definite
  // one.
  return ov::asn1::flags_i2d(val, out, it, 0);
}

extern "C" OV_API int ASN1_item_ndef_i2d(ASN1_VALUE* val, unsigned char** out,
                                         const ASN1_ITEM* it) {
  // The flag travels down in the aclass argument and takes effect only at templates and sequence
  // items that are marked for it.
  return ov::asn1::flags_i2d(val, out, it, ASN1_TPL_NDEF);
}

extern "C" OV_API int ASN1_template_i2d(ASN1_VALUE** pval, unsigned char** out,
                                        const ASN1_TEMPLATE* tt) {
  if (pval == nullptr || tt == nullptr) return -1;
  // Passes out straight on, so unlike ASN1_item_i2d this form does not allocate: *out must already
  // point to enough room, or out be null to measure.
  return ov::asn1::template_ex_i2d(pval, out, tt, -1, 0);
}
