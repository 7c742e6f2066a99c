/* include/orvane/types.h: forward declarations of the library's record types, so that any public
 * header can name any record without including its family header (and without include cycles).
 * Each family adds its typedefs in its own block; the full definitions stay in the family headers. */
#ifndef ORVANE_TYPES_H
#define ORVANE_TYPES_H

#include <orvane/ovconf.h>

/* BEGIN runtime */
typedef struct stack_st PTR_STACK;
typedef struct lhash_st LHASH;
typedef struct lhash_node_st LHASH_NODE;
typedef struct buf_mem_st BUF_MEM;
typedef struct err_state_st ERR_THREAD_STATE;
typedef struct err_string_data_st ERR_STRING_ENTRY;
typedef struct st_ERR_FNS ERR_IMPLEMENTATION;
typedef struct orvane_dir_context_st ORVANE_DIR_CTX;
typedef struct ms_tm_st MS_TM;
struct CRYPTO_dynlock_value;
/* END runtime */

/* BEGIN bio */
typedef struct bio_st BIO;
typedef struct bio_method_st BIO_METHOD_TABLE;
/* END bio */

/* BEGIN digests-rand */
typedef struct env_md_st EVP_MD;
typedef struct env_md_ctx_st EVP_MD_CTX;
typedef struct hmac_ctx_st HMAC_CTX;
typedef struct rand_meth_st RAND_METHOD_TABLE;
/* END digests-rand */

/* BEGIN evp-ciphers */
typedef struct evp_cipher_st EVP_CIPHER;
typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;
typedef struct evp_Encode_Ctx_st EVP_ENCODE_STATE;
typedef struct X509_algor_st X509_ALGOR;
typedef struct PBEPARAM_st PBEPARAM;
typedef struct PBE2PARAM_st PBE2PARAM;
typedef struct PBKDF2PARAM_st PBKDF2PARAM;
/* END evp-ciphers */

/* BEGIN ciphers */
typedef struct DES_ks DES_key_schedule;
typedef struct aes_key_st AES_KEY;
typedef struct rc2_key_st RC2_KEY;
typedef struct rc4_key_st RC4_KEY;
typedef struct bf_key_st BF_KEY;
typedef struct cast_key_st CAST_KEY;
typedef struct idea_key_st IDEA_KEY_SCHEDULE;
/* END ciphers */

/* BEGIN bn */
typedef struct bignum_st BIGNUM;
typedef struct bignum_ctx BN_CTX;
typedef struct bn_mont_ctx_st BN_MONT_CTX;
typedef struct bn_recp_ctx_st BN_RECP_CTX;
typedef struct bn_blinding_st BN_BLINDING;
typedef struct bn_gencb_st BN_GENCB;
/* END bn */

/* BEGIN dsa */
typedef struct dsa_st DSA;
typedef struct DSA_SIG_st DSA_SIG;
typedef struct dsa_method DSA_METHOD_TABLE;
/* END dsa */

/* BEGIN dh */
typedef struct dh_st DH;
typedef struct dh_method DH_METHOD_TABLE;
/* END dh */

/* BEGIN ec */
typedef struct ec_method_st EC_METHOD;
typedef struct ec_group_st EC_GROUP;
typedef struct ec_point_st EC_POINT;
/* END ec */

/* BEGIN objects */
typedef struct asn1_object_st ASN1_OBJECT;
typedef struct obj_name_st OBJ_NAME;
typedef struct added_obj_st ADDED_OBJECT_ENTRY;
typedef struct name_funcs_st OBJ_NAME_TYPE_FUNCS;
/* END objects */

/* BEGIN asn1 */
typedef struct asn1_string_st ASN1_STRING;
typedef struct asn1_string_st ASN1_INTEGER;
typedef struct asn1_string_st ASN1_ENUMERATED;
typedef struct asn1_string_st ASN1_BIT_STRING;
typedef struct asn1_string_st ASN1_OCTET_STRING;
typedef struct asn1_string_st ASN1_PRINTABLESTRING;
typedef struct asn1_string_st ASN1_T61STRING;
typedef struct asn1_string_st ASN1_IA5STRING;
typedef struct asn1_string_st ASN1_GENERALSTRING;
typedef struct asn1_string_st ASN1_UNIVERSALSTRING;
typedef struct asn1_string_st ASN1_BMPSTRING;
typedef struct asn1_string_st ASN1_UTCTIME;
typedef struct asn1_string_st ASN1_TIME;
typedef struct asn1_string_st ASN1_GENERALIZEDTIME;
typedef struct asn1_string_st ASN1_VISIBLESTRING;
typedef struct asn1_string_st ASN1_UTF8STRING;
typedef int ASN1_BOOLEAN;
typedef int ASN1_NULL;
typedef struct asn1_type_st ASN1_TYPE;
typedef struct asn1_item_st ASN1_ITEM;
typedef struct asn1_template_st ASN1_TEMPLATE;
typedef struct asn1_tag_cache_st ASN1_TAG_CACHE;
typedef struct asn1_cached_encoding_st ASN1_CACHED_ENCODING;
typedef struct asn1_value_st ASN1_VALUE;
/* END asn1 */

/* BEGIN conf-engine-ui-dso */
typedef struct ui_st UI;
typedef struct ui_method_st UI_METHOD;
typedef struct ui_string_st UI_STRING;
typedef struct dso_st DSO;
typedef struct dso_meth_st DSO_METHOD;
typedef struct conf_st CONF;
typedef struct conf_method_st CONF_METHOD_TABLE;
typedef struct conf_value_st CONF_ENTRY;
typedef struct conf_module_st CONF_MODULE;
typedef struct conf_imodule_st CONF_IMODULE;
typedef struct engine_st ENGINE;
typedef struct ENGINE_CMD_DEFN_st ENGINE_CMD_DEFN;
/* END conf-engine-ui-dso */

/* BEGIN rsa */
typedef struct rsa_st RSA;
typedef struct rsa_meth_st RSA_METHOD_TABLE;
/* END rsa */

/* BEGIN pkey */
typedef struct evp_pkey_st EVP_PKEY;
typedef struct pkcs8_priv_key_info_st PKCS8_PRIV_KEY_INFO;
/* END pkey */

/* BEGIN x509 */
typedef struct x509_st X509;
typedef struct x509_cinf_st X509_CINF;
typedef struct X509_val_st X509_VAL;
typedef struct X509_pubkey_st X509_PUBKEY;
typedef struct X509_name_st X509_NAME;
typedef struct X509_name_entry_st X509_NAME_ENTRY;
typedef struct X509_extension_st X509_EXTENSION;
typedef struct x509_attributes_st X509_ATTRIBUTE;
typedef struct X509_crl_st X509_CRL;
typedef struct X509_crl_info_st X509_CRL_INFO;
typedef struct x509_revoked_st X509_REVOKED;
typedef struct X509_req_st X509_REQ;
typedef struct X509_req_info_st X509_REQ_INFO;
typedef struct x509_cert_aux_st X509_CERT_AUX;
typedef struct x509_cert_pair_st X509_CERT_PAIR;
typedef struct Netscape_spki_st NETSCAPE_SPKI;
typedef struct Netscape_spkac_st NETSCAPE_SPKAC;
typedef struct AUTHORITY_KEYID_st AUTHORITY_KEYID;
typedef struct X509_POLICY_CACHE_st X509_POLICY_CACHE;
typedef struct X509_POLICY_NODE_st X509_POLICY_NODE;
typedef struct X509_POLICY_LEVEL_st X509_POLICY_LEVEL;
typedef struct X509_POLICY_TREE_st X509_POLICY_TREE;
/* END x509 */

/* BEGIN ssl */
/* END ssl */

#endif /* ORVANE_TYPES_H */
