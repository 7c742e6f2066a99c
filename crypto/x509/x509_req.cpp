// crypto/x509/x509_req.cpp: attributes of certificate requests, and the extensions a request
// carries as an attribute (extReq or msExtReq) whose single value is the encoded SEQUENCE OF
// Extension. Changes mark the request's cached encoding modified.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

// Attribute types read as extension requests, ended by NID_undef; the application may replace
// the list (before sharing requests between threads).
int ext_nid_list[] = {NID_ext_req, NID_ms_ext_req, NID_undef};
int* ext_nids = ext_nid_list;

PTR_STACK* attrs_of(const X509_REQ* req) {
  return req != nullptr && req->req_info != nullptr ? req->req_info->attributes : nullptr;
}

}  // namespace

extern "C" OV_API int X509_REQ_extension_nid(int req_nid) {
  for (int i = 0; ext_nids[i] != NID_undef; ++i) {
    if (ext_nids[i] == req_nid) return 1;
  }
  return 0;
}

extern "C" OV_API int* X509_REQ_get_extension_nids(void) { return ext_nids; }

extern "C" OV_API void X509_REQ_set_extension_nids(int* nids) {
  ext_nids = nids != nullptr ? nids : ext_nid_list;
}

// The extensions of the first extension-request attribute, as a new list the caller releases;
// null when there is none or it does not decode.
extern "C" OV_API PTR_STACK* X509_REQ_get_extensions(X509_REQ* req) {
  PTR_STACK* attrs = attrs_of(req);
  for (int i = 0; i < sk_num(attrs); ++i) {
    auto* attr = static_cast<X509_ATTRIBUTE*>(sk_value(attrs, i));
    if (!X509_REQ_extension_nid(OBJ_obj2nid(attr->object))) continue;
    const ASN1_TYPE* ext = X509_ATTRIBUTE_get0_type(attr, 0);
    if (ext == nullptr || ext->type != V_ASN1_SEQUENCE) return nullptr;
    const unsigned char* p = ext->value.sequence->data;
    return d2i_X509_EXTENSIONS(nullptr, &p, ext->value.sequence->length);
  }
  return nullptr;
}

// Appends an attribute of type nid holding the encoded list as its one value.
extern "C" OV_API int X509_REQ_add_extensions_nid(X509_REQ* req, PTR_STACK* exts, int nid) {
  if (req == nullptr || req->req_info == nullptr || exts == nullptr) return 0;
  unsigned char* der = nullptr;
  const int n = i2d_X509_EXTENSIONS(exts, &der);
  ov::OwnedMem<unsigned char> hold(der);
  ov::Owned<ASN1_STRING, ASN1_STRING_free> seq(ASN1_STRING_type_new(V_ASN1_SEQUENCE));
  if (n <= 0 || seq == nullptr || !ASN1_STRING_set(seq.get(), der, n)) {
    OV_ERR_R(X509, X509_REQ_ADD_EXTENSIONS_NID, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  X509_ATTRIBUTE* attr = X509_ATTRIBUTE_create(nid, V_ASN1_SEQUENCE, seq.get());
  if (attr == nullptr) {
    OV_ERR_R(X509, X509_REQ_ADD_EXTENSIONS_NID, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  seq.release();  // the attribute holds it now
  PTR_STACK** attrs = &req->req_info->attributes;
  if (*attrs == nullptr) *attrs = sk_new_null();
  if (*attrs == nullptr || !sk_push(*attrs, attr)) {
    X509_ATTRIBUTE_free(attr);
    OV_ERR_R(X509, X509_REQ_ADD_EXTENSIONS_NID, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  req->req_info->enc.modified = 1;
  return 1;
}

extern "C" OV_API int X509_REQ_add_extensions(X509_REQ* req, PTR_STACK* exts) {
  return X509_REQ_add_extensions_nid(req, exts, NID_ext_req);
}

extern "C" OV_API int X509_REQ_get_attr_count(const X509_REQ* req) {
  return X509at_get_attr_count(attrs_of(req));
}

extern "C" OV_API int X509_REQ_get_attr_by_NID(const X509_REQ* req, int nid, int lastpos) {
  return X509at_get_attr_by_NID(attrs_of(req), nid, lastpos);
}

extern "C" OV_API int X509_REQ_get_attr_by_OBJ(const X509_REQ* req, ASN1_OBJECT* obj,
                                               int lastpos) {
  return X509at_get_attr_by_OBJ(attrs_of(req), obj, lastpos);
}

extern "C" OV_API X509_ATTRIBUTE* X509_REQ_get_attr(const X509_REQ* req, int loc) {
  return X509at_get_attr(attrs_of(req), loc);
}

extern "C" OV_API X509_ATTRIBUTE* X509_REQ_delete_attr(X509_REQ* req, int loc) {
  X509_ATTRIBUTE* ret = X509at_delete_attr(attrs_of(req), loc);
  if (ret != nullptr) req->req_info->enc.modified = 1;
  return ret;
}

extern "C" OV_API int X509_REQ_add1_attr(X509_REQ* req, X509_ATTRIBUTE* attr) {
  if (req == nullptr || req->req_info == nullptr) return 0;
  if (X509at_add1_attr(&req->req_info->attributes, attr) == nullptr) return 0;
  req->req_info->enc.modified = 1;
  return 1;
}

extern "C" OV_API int X509_REQ_add1_attr_by_OBJ(X509_REQ* req, const ASN1_OBJECT* obj, int type,
                                                const unsigned char* bytes, int len) {
  if (req == nullptr || req->req_info == nullptr) return 0;
  if (X509at_add1_attr_by_OBJ(&req->req_info->attributes, obj, type, bytes, len) == nullptr)
    return 0;
  req->req_info->enc.modified = 1;
  return 1;
}

extern "C" OV_API int X509_REQ_add1_attr_by_NID(X509_REQ* req, int nid, int type,
                                                const unsigned char* bytes, int len) {
  if (req == nullptr || req->req_info == nullptr) return 0;
  if (X509at_add1_attr_by_NID(&req->req_info->attributes, nid, type, bytes, len) == nullptr)
    return 0;
  req->req_info->enc.modified = 1;
  return 1;
}

extern "C" OV_API int X509_REQ_add1_attr_by_txt(X509_REQ* req, const char* attrname, int type,
                                                const unsigned char* bytes, int len) {
  if (req == nullptr || req->req_info == nullptr) return 0;
  if (X509at_add1_attr_by_txt(&req->req_info->attributes, attrname, type, bytes, len) ==
      nullptr)
    return 0;
  req->req_info->enc.modified = 1;
  return 1;
}
