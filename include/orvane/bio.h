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
/* The formatting engine. It is not the C library's printf: %e/%g print nothing, %f keeps at most
 * 19 integer and 9 fraction digits, a null %s prints "<NULL>", and the snprintf forms return -1
 * when the text was cut. */
#include <stdarg.h>
#if defined(__GNUC__) || defined(__clang__)
#define OV_PRINTF_FMT(f, a) __attribute__((format(printf, f, a)))
#else
#define OV_PRINTF_FMT(f, a)
#endif
OV_API int BIO_printf(struct bio_st *bio, const char *format, ...) OV_PRINTF_FMT(2, 3);
OV_API int BIO_vprintf(struct bio_st *bio, const char *format, va_list args) OV_PRINTF_FMT(2, 0);
OV_API int BIO_snprintf(char *buf, size_t n, const char *format, ...) OV_PRINTF_FMT(3, 4);
OV_API int BIO_vsnprintf(char *buf, size_t n, const char *format, va_list args)
    OV_PRINTF_FMT(3, 0);
/* END printf */

/* BEGIN core */
/* Type numbers: the low byte names the kind; the high bits classify it. */
#define BIO_TYPE_NONE 0
#define BIO_TYPE_DESCRIPTOR 0x0100 /* has an operating-system descriptor */
#define BIO_TYPE_FILTER 0x0200
#define BIO_TYPE_SOURCE_SINK 0x0400
#define BIO_TYPE_MEM (1 | BIO_TYPE_SOURCE_SINK)
#define BIO_TYPE_FILE (2 | BIO_TYPE_SOURCE_SINK)
#define BIO_TYPE_FD (4 | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR)
#define BIO_TYPE_SOCKET (5 | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR)
#define BIO_TYPE_NULL (6 | BIO_TYPE_SOURCE_SINK)
#define BIO_TYPE_SSL (7 | BIO_TYPE_FILTER)
#define BIO_TYPE_MD (8 | BIO_TYPE_FILTER)
#define BIO_TYPE_BUFFER (9 | BIO_TYPE_FILTER)
#define BIO_TYPE_CIPHER (10 | BIO_TYPE_FILTER)
#define BIO_TYPE_BASE64 (11 | BIO_TYPE_FILTER)
#define BIO_TYPE_CONNECT (12 | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR)
#define BIO_TYPE_ACCEPT (13 | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR)
#define BIO_TYPE_NBIO_TEST (16 | BIO_TYPE_FILTER)
#define BIO_TYPE_NULL_FILTER (17 | BIO_TYPE_FILTER)
#define BIO_TYPE_BIO (19 | BIO_TYPE_SOURCE_SINK)
#define BIO_TYPE_DGRAM (21 | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR)

/* "close" values of BIO_set_close and the type constructors. */
#define BIO_NOCLOSE 0x00
#define BIO_CLOSE 0x01

/* Generic control commands; a type returns 0 for commands it does not know. */
#define BIO_CTRL_RESET 1
#define BIO_CTRL_EOF 2
#define BIO_CTRL_INFO 3
#define BIO_CTRL_SET 4
#define BIO_CTRL_GET 5
#define BIO_CTRL_PUSH 6
#define BIO_CTRL_POP 7
#define BIO_CTRL_GET_CLOSE 8
#define BIO_CTRL_SET_CLOSE 9
#define BIO_CTRL_PENDING 10
#define BIO_CTRL_FLUSH 11
#define BIO_CTRL_DUP 12
#define BIO_CTRL_WPENDING 13
#define BIO_CTRL_SET_CALLBACK 14
#define BIO_CTRL_GET_CALLBACK 15
/* Shared by every type with a handshake or connection state machine. */
#define BIO_C_DO_STATE_MACHINE 101

/* Flag word: retry state in the low bits. */
#define BIO_FLAGS_READ 0x01
#define BIO_FLAGS_WRITE 0x02
#define BIO_FLAGS_IO_SPECIAL 0x04
#define BIO_FLAGS_RWS (BIO_FLAGS_READ | BIO_FLAGS_WRITE | BIO_FLAGS_IO_SPECIAL)
#define BIO_FLAGS_SHOULD_RETRY 0x08

/* Retry reasons of a special retry. */
#define BIO_RR_SSL_X509_LOOKUP 0x01
#define BIO_RR_CONNECT 0x02
#define BIO_RR_ACCEPT 0x03

/* Callback operations; the call after the operation has BIO_CB_RETURN or'ed in. */
#define BIO_CB_FREE 0x01
#define BIO_CB_READ 0x02
#define BIO_CB_WRITE 0x03
#define BIO_CB_PUTS 0x04
#define BIO_CB_GETS 0x05
#define BIO_CB_CTRL 0x06
#define BIO_CB_RETURN 0x80
#define BIO_CB_return(a) ((a) | BIO_CB_RETURN)
#define BIO_cb_pre(a) (!((a)&BIO_CB_RETURN))
#define BIO_cb_post(a) ((a)&BIO_CB_RETURN)

/* The callback of a BIO: called before an operation (a result <= 0 vetoes it and becomes its
 * result) and after it with BIO_CB_RETURN (its result becomes the operation's result). */
typedef long BIO_callback_fn(BIO *b, int oper, const char *argp, int argi, long argl, long ret);
/* The info callback passed through BIO_callback_ctrl (used by the SSL filter). */
typedef void bio_info_cb(BIO *b, int oper, const char *argp, int argi, long argl, long ret);

struct bio_method_st {
  int type;
  const char *name;
  int (*bwrite)(BIO *b, const char *data, int len);
  int (*bread)(BIO *b, char *buf, int len);
  int (*bputs)(BIO *b, const char *str);
  int (*bgets)(BIO *b, char *buf, int size);
  long (*ctrl)(BIO *b, int cmd, long larg, void *parg);
  int (*create)(BIO *b);
  int (*destroy)(BIO *b);
  long (*callback_ctrl)(BIO *b, int cmd, bio_info_cb *fp);
};

struct bio_st {
  BIO_METHOD_TABLE *method;
  BIO_callback_fn *callback;
  char *cb_arg; /* for the callback's use; BIO_debug_callback reads it as a BIO */
  int init;     /* non-zero once the type is ready for I/O */
  int shutdown; /* BIO_CLOSE: release the underlying resource on free */
  int flags;
  int retry_reason;
  int num;
  void *ptr;
  BIO *next_bio; /* towards the sink */
  BIO *prev_bio;
  int references; /* changed only through CRYPTO_add_lock(..., CRYPTO_LOCK_BIO) */
  unsigned long num_read;
  unsigned long num_write;
  CRYPTO_EX_SLOTS ex_data; /* class CRYPTO_EX_INDEX_BIO */
};

OV_API BIO *BIO_new(BIO_METHOD_TABLE *method);
OV_API int BIO_set(BIO *bio, BIO_METHOD_TABLE *method);
OV_API int BIO_free(BIO *bio);
OV_API void BIO_vfree(BIO *bio);
OV_API int BIO_free_all(BIO *bio);

OV_API int BIO_read(BIO *b, void *buf, int len);
OV_API int BIO_write(BIO *b, const void *data, int len);
OV_API int BIO_puts(BIO *b, const char *str);
OV_API int BIO_gets(BIO *b, char *buf, int size);
OV_API int BIO_indent(BIO *b, int indent, int max);

OV_API long BIO_ctrl(BIO *b, int cmd, long larg, void *parg);
OV_API long BIO_int_ctrl(BIO *b, int cmd, long larg, int iarg);
OV_API char *BIO_ptr_ctrl(BIO *b, int cmd, long larg);
OV_API long BIO_callback_ctrl(BIO *b, int cmd, bio_info_cb *fp);
OV_API size_t BIO_ctrl_pending(BIO *b);
OV_API size_t BIO_ctrl_wpending(BIO *b);

OV_API BIO *BIO_push(BIO *b, BIO *append);
OV_API BIO *BIO_pop(BIO *b);
OV_API BIO *BIO_next(BIO *b);
OV_API BIO *BIO_find_type(BIO *b, int bio_type);
OV_API BIO *BIO_dup_chain(BIO *in);

OV_API BIO *BIO_get_retry_BIO(BIO *bio, int *reason);
OV_API int BIO_get_retry_reason(BIO *bio);
OV_API void BIO_copy_next_retry(BIO *b);

OV_API void BIO_set_flags(BIO *b, int flags);
OV_API void BIO_clear_flags(BIO *b, int flags);
OV_API int BIO_test_flags(const BIO *b, int flags);

OV_API void BIO_set_callback(BIO *b, BIO_callback_fn *callback);
OV_API BIO_callback_fn *BIO_get_callback(const BIO *b);
OV_API void BIO_set_callback_arg(BIO *b, char *arg);
OV_API char *BIO_get_callback_arg(const BIO *b);
/* Prints one line per call ("BIO[<address>]:..."), to the BIO in the callback argument or to
 * standard error. */
OV_API long BIO_debug_callback(BIO *bio, int cmd, const char *argp, int argi, long argl,
                               long ret);

OV_API const char *BIO_method_name(const BIO *b);
OV_API int BIO_method_type(const BIO *b);
OV_API unsigned long BIO_number_read(BIO *bio);
OV_API unsigned long BIO_number_written(BIO *bio);

OV_API int BIO_get_ex_new_index(long argl, void *argp, CRYPTO_EX_new *new_func,
                                CRYPTO_EX_dup *dup_func, CRYPTO_EX_free *free_func);
OV_API int BIO_set_ex_data(BIO *bio, int idx, void *data);
OV_API void *BIO_get_ex_data(BIO *bio, int idx);
#define BIO_set_app_data(s, arg) BIO_set_ex_data((s), 0, (char *)(arg))
#define BIO_get_app_data(s) BIO_get_ex_data((s), 0)

/* Hex dumps: rows of "<indent>%04x - <hex bytes>  <printable text>\n"; trailing blanks and NULs
 * are summarised on a last "<SPACES/NULS>" line. The results are the sums of what the output
 * steps returned (bytes written). */
typedef int BIO_dump_output_fn(const void *data, size_t len, void *u);
OV_API int BIO_dump_cb(BIO_dump_output_fn *cb, void *u, const char *s, int len);
OV_API int BIO_dump_indent_cb(BIO_dump_output_fn *cb, void *u, const char *s, int len,
                              int indent);
OV_API int BIO_dump(BIO *b, const char *bytes, int len);
OV_API int BIO_dump_indent(BIO *b, const char *bytes, int len, int indent);
OV_API int BIO_dump_fp(FILE *fp, const char *s, int len);
OV_API int BIO_dump_indent_fp(FILE *fp, const char *s, int len, int indent);

/* Flag and retry helpers. */
#define BIO_get_flags(b) BIO_test_flags((b), ~(0x0))
#define BIO_set_retry_special(b) BIO_set_flags((b), (BIO_FLAGS_IO_SPECIAL | BIO_FLAGS_SHOULD_RETRY))
#define BIO_set_retry_read(b) BIO_set_flags((b), (BIO_FLAGS_READ | BIO_FLAGS_SHOULD_RETRY))
#define BIO_set_retry_write(b) BIO_set_flags((b), (BIO_FLAGS_WRITE | BIO_FLAGS_SHOULD_RETRY))
#define BIO_clear_retry_flags(b) BIO_clear_flags((b), (BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY))
#define BIO_get_retry_flags(b) BIO_test_flags((b), (BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY))
#define BIO_should_read(a) BIO_test_flags((a), BIO_FLAGS_READ)
#define BIO_should_write(a) BIO_test_flags((a), BIO_FLAGS_WRITE)
#define BIO_should_io_special(a) BIO_test_flags((a), BIO_FLAGS_IO_SPECIAL)
#define BIO_retry_type(a) BIO_test_flags((a), BIO_FLAGS_RWS)
#define BIO_should_retry(a) BIO_test_flags((a), BIO_FLAGS_SHOULD_RETRY)

/* Generic controls. */
#define BIO_reset(b) (int)BIO_ctrl((b), BIO_CTRL_RESET, 0, NULL)
#define BIO_eof(b) (int)BIO_ctrl((b), BIO_CTRL_EOF, 0, NULL)
#define BIO_set_close(b, c) (int)BIO_ctrl((b), BIO_CTRL_SET_CLOSE, (c), NULL)
#define BIO_get_close(b) (int)BIO_ctrl((b), BIO_CTRL_GET_CLOSE, 0, NULL)
#define BIO_pending(b) (int)BIO_ctrl((b), BIO_CTRL_PENDING, 0, NULL)
#define BIO_wpending(b) (int)BIO_ctrl((b), BIO_CTRL_WPENDING, 0, NULL)
#define BIO_flush(b) (int)BIO_ctrl((b), BIO_CTRL_FLUSH, 0, NULL)
#define BIO_dup_state(b, ret) BIO_ctrl((b), BIO_CTRL_DUP, 0, (void *)(ret))
#define BIO_get_info_callback(b, cbp) \
  (int)BIO_ctrl((b), BIO_CTRL_GET_CALLBACK, 0, (void *)(cbp))
#define BIO_set_info_callback(b, cb) (int)BIO_callback_ctrl((b), BIO_CTRL_SET_CALLBACK, (cb))
#define BIO_do_handshake(b) BIO_ctrl((b), BIO_C_DO_STATE_MACHINE, 0, NULL)

/* Errors of the BIO library (library 32): the core's functions and reasons. */
OV_API void ERR_load_BIO_strings(void);
#define BIO_F_BIO_BER_GET_HEADER 102
#define BIO_F_BIO_CTRL 103
#define BIO_F_BIO_GETS 104
#define BIO_F_BIO_NEW 108
#define BIO_F_BIO_PUTS 110
#define BIO_F_BIO_READ 111
#define BIO_F_BIO_WRITE 113
#define BIO_F_SSL_NEW 118
#define BIO_F_BIO_CALLBACK_CTRL 131
#define BIO_F_BIO_VPRINTF 150
#define BIO_R_TAG_MISMATCH 116
#define BIO_R_UNINITIALIZED 120
#define BIO_R_UNSUPPORTED_METHOD 121
#define BIO_R_OUTPUT_TOO_LONG 150
/* END core */

/* BEGIN sources-sinks */
/* Source and sink types: memory, null, stdio stream, descriptor, socket, outgoing connection,
 * listening socket, in-process pair and datagram socket. */
#define BIO_FLAGS_MEM_RDONLY 0x200 /* a memory BIO over caller memory */

/* Datagram controls. The timeout records are struct timeval. */
#define BIO_CTRL_DGRAM_CONNECT 31
#define BIO_CTRL_DGRAM_SET_CONNECTED 32
#define BIO_CTRL_DGRAM_SET_RECV_TIMEOUT 33
#define BIO_CTRL_DGRAM_GET_RECV_TIMEOUT 34
#define BIO_CTRL_DGRAM_SET_SEND_TIMEOUT 35
#define BIO_CTRL_DGRAM_GET_SEND_TIMEOUT 36
#define BIO_CTRL_DGRAM_GET_RECV_TIMER_EXP 37
#define BIO_CTRL_DGRAM_GET_SEND_TIMER_EXP 38
#define BIO_CTRL_DGRAM_QUERY_MTU 40
#define BIO_CTRL_DGRAM_GET_MTU 41
#define BIO_CTRL_DGRAM_SET_MTU 42
#define BIO_CTRL_DGRAM_SET_PEER 44

/* Type-specific controls. */
#define BIO_C_SET_CONNECT 100
#define BIO_C_SET_NBIO 102
#define BIO_C_SET_FD 104
#define BIO_C_GET_FD 105
#define BIO_C_SET_FILE_PTR 106
#define BIO_C_GET_FILE_PTR 107
#define BIO_C_SET_FILENAME 108
#define BIO_C_SET_BUF_MEM 114
#define BIO_C_GET_BUF_MEM_PTR 115
#define BIO_C_SET_ACCEPT 118
#define BIO_C_GET_CONNECT 123
#define BIO_C_GET_ACCEPT 124
#define BIO_C_FILE_SEEK 128
#define BIO_C_SET_BUF_MEM_EOF_RETURN 130
#define BIO_C_SET_BIND_MODE 131
#define BIO_C_GET_BIND_MODE 132
#define BIO_C_FILE_TELL 133
#define BIO_C_SET_WRITE_BUF_SIZE 136
#define BIO_C_GET_WRITE_BUF_SIZE 137
#define BIO_C_MAKE_BIO_PAIR 138
#define BIO_C_DESTROY_BIO_PAIR 139
#define BIO_C_GET_WRITE_GUARANTEE 140
#define BIO_C_GET_READ_REQUEST 141
#define BIO_C_SHUTDOWN_WR 142
#define BIO_C_NREAD0 143
#define BIO_C_NREAD 144
#define BIO_C_NWRITE0 145
#define BIO_C_NWRITE 146
#define BIO_C_RESET_READ_REQUEST 147

/* Mode bits of BIO_C_SET_FILE_PTR and BIO_C_SET_FILENAME (with BIO_CLOSE in bit 0). */
#define BIO_FP_READ 0x02
#define BIO_FP_WRITE 0x04
#define BIO_FP_APPEND 0x08
#define BIO_FP_TEXT 0x10

/* Bind modes of an accept BIO. */
#define BIO_BIND_NORMAL 0
#define BIO_BIND_REUSEADDR_IF_UNUSED 1
#define BIO_BIND_REUSEADDR 2

/* Connect BIO states. */
#define BIO_CONN_S_BEFORE 1
#define BIO_CONN_S_GET_IP 2
#define BIO_CONN_S_GET_PORT 3
#define BIO_CONN_S_CREATE_SOCKET 4
#define BIO_CONN_S_CONNECT 5
#define BIO_CONN_S_OK 6
#define BIO_CONN_S_BLOCKED_CONNECT 7
#define BIO_CONN_S_NBIO 8

/* Method tables. */
OV_API BIO_METHOD_TABLE *BIO_s_mem(void);
OV_API BIO_METHOD_TABLE *BIO_s_null(void);
OV_API BIO_METHOD_TABLE *BIO_s_file(void);
OV_API BIO_METHOD_TABLE *BIO_s_fd(void);
OV_API BIO_METHOD_TABLE *BIO_s_socket(void);
OV_API BIO_METHOD_TABLE *BIO_s_connect(void);
OV_API BIO_METHOD_TABLE *BIO_s_accept(void);
OV_API BIO_METHOD_TABLE *BIO_s_bio(void);
OV_API BIO_METHOD_TABLE *BIO_s_datagram(void);

/* Constructors. */
OV_API BIO *BIO_new_mem_buf(void *buf, int len); /* read-only; len -1 means strlen(buf) */
OV_API BIO *BIO_new_file(const char *filename, const char *mode);
OV_API BIO *BIO_new_fp(FILE *stream, int close_flag);
OV_API BIO *BIO_new_fd(int fd, int close_flag);
OV_API BIO *BIO_new_socket(int sock, int close_flag);
OV_API BIO *BIO_new_dgram(int fd, int close_flag);
OV_API BIO *BIO_new_connect(char *host_port);
OV_API BIO *BIO_new_accept(char *host_port);
OV_API int BIO_new_bio_pair(BIO **bio1, size_t writebuf1, BIO **bio2, size_t writebuf2);

/* BIO pair: sizes, requests and zero-copy access to the rings. */
OV_API size_t BIO_ctrl_get_write_guarantee(BIO *b);
OV_API size_t BIO_ctrl_get_read_request(BIO *b);
OV_API int BIO_ctrl_reset_read_request(BIO *b);
OV_API int BIO_nread0(BIO *bio, char **buf);
OV_API int BIO_nread(BIO *bio, char **buf, int num);
OV_API int BIO_nwrite0(BIO *bio, char **buf);
OV_API int BIO_nwrite(BIO *bio, char **buf, int num);

/* Socket helpers shared by the socket types. */
struct hostent;
OV_API struct hostent *BIO_gethostbyname(const char *name);
OV_API int BIO_get_port(const char *str, unsigned short *port_ptr);
OV_API int BIO_get_host_ip(const char *str, unsigned char *ip);
OV_API int BIO_sock_init(void);
OV_API void BIO_sock_cleanup(void);
OV_API int BIO_get_accept_socket(char *host_port, int mode);
OV_API int BIO_accept(int sock, char **ip_port);
OV_API int BIO_sock_error(int sock);
OV_API int BIO_socket_ioctl(int fd, long type, void *arg);
OV_API int BIO_socket_nbio(int fd, int mode);
OV_API int BIO_set_tcp_ndelay(int sock, int turn_on);
OV_API int BIO_sock_should_retry(int i);
OV_API int BIO_sock_non_fatal_error(int error);
OV_API int BIO_fd_should_retry(int i);
OV_API int BIO_fd_non_fatal_error(int error);
OV_API int BIO_dgram_non_fatal_error(int error);

/* Memory BIO. */
#define BIO_get_mem_data(b, pp) BIO_ctrl((b), BIO_CTRL_INFO, 0, (char *)(pp))
#define BIO_set_mem_buf(b, bm, c) BIO_ctrl((b), BIO_C_SET_BUF_MEM, (c), (char *)(bm))
#define BIO_get_mem_ptr(b, pp) BIO_ctrl((b), BIO_C_GET_BUF_MEM_PTR, 0, (char *)(pp))
#define BIO_set_mem_eof_return(b, v) BIO_ctrl((b), BIO_C_SET_BUF_MEM_EOF_RETURN, (v), NULL)

/* Stream and descriptor BIOs. */
#define BIO_set_fp(b, fp, c) BIO_ctrl((b), BIO_C_SET_FILE_PTR, (c), (char *)(fp))
#define BIO_get_fp(b, fpp) BIO_ctrl((b), BIO_C_GET_FILE_PTR, 0, (char *)(fpp))
#define BIO_read_filename(b, name) \
  BIO_ctrl((b), BIO_C_SET_FILENAME, BIO_CLOSE | BIO_FP_READ, (char *)(name))
#define BIO_write_filename(b, name) \
  BIO_ctrl((b), BIO_C_SET_FILENAME, BIO_CLOSE | BIO_FP_WRITE, (char *)(name))
#define BIO_append_filename(b, name) \
  BIO_ctrl((b), BIO_C_SET_FILENAME, BIO_CLOSE | BIO_FP_APPEND, (char *)(name))
#define BIO_rw_filename(b, name) \
  BIO_ctrl((b), BIO_C_SET_FILENAME, BIO_CLOSE | BIO_FP_READ | BIO_FP_WRITE, (char *)(name))
#define BIO_seek(b, ofs) (int)BIO_ctrl((b), BIO_C_FILE_SEEK, (ofs), NULL)
#define BIO_tell(b) (int)BIO_ctrl((b), BIO_C_FILE_TELL, 0, NULL)
#define BIO_set_fd(b, fd, c) BIO_int_ctrl((b), BIO_C_SET_FD, (c), (fd))
#define BIO_get_fd(b, c) BIO_ctrl((b), BIO_C_GET_FD, 0, (char *)(c))

/* Connect BIO. */
#define BIO_set_conn_hostname(b, name) BIO_ctrl((b), BIO_C_SET_CONNECT, 0, (char *)(name))
#define BIO_set_conn_port(b, port) BIO_ctrl((b), BIO_C_SET_CONNECT, 1, (char *)(port))
#define BIO_set_conn_ip(b, ip) BIO_ctrl((b), BIO_C_SET_CONNECT, 2, (char *)(ip))
#define BIO_set_conn_int_port(b, port) BIO_ctrl((b), BIO_C_SET_CONNECT, 3, (char *)(port))
#define BIO_get_conn_hostname(b) BIO_ptr_ctrl((b), BIO_C_GET_CONNECT, 0)
#define BIO_get_conn_port(b) BIO_ptr_ctrl((b), BIO_C_GET_CONNECT, 1)
#define BIO_get_conn_ip(b) BIO_ptr_ctrl((b), BIO_C_GET_CONNECT, 2)
#define BIO_get_conn_int_port(b) BIO_int_ctrl((b), BIO_C_GET_CONNECT, 3, 0)
#define BIO_set_nbio(b, n) BIO_ctrl((b), BIO_C_SET_NBIO, (n), NULL)
#define BIO_do_connect(b) BIO_do_handshake(b)

/* Accept BIO. */
#define BIO_set_accept_port(b, name) BIO_ctrl((b), BIO_C_SET_ACCEPT, 0, (char *)(name))
#define BIO_get_accept_port(b) BIO_ptr_ctrl((b), BIO_C_GET_ACCEPT, 0)
#define BIO_set_nbio_accept(b, n) \
  BIO_ctrl((b), BIO_C_SET_ACCEPT, 1, (n) ? (void *)"a" : NULL)
#define BIO_set_accept_bios(b, bio) BIO_ctrl((b), BIO_C_SET_ACCEPT, 2, (char *)(bio))
#define BIO_set_bind_mode(b, mode) BIO_ctrl((b), BIO_C_SET_BIND_MODE, (mode), NULL)
#define BIO_get_bind_mode(b) BIO_ctrl((b), BIO_C_GET_BIND_MODE, 0, NULL)
#define BIO_do_accept(b) BIO_do_handshake(b)

/* BIO pair. */
#define BIO_make_bio_pair(b1, b2) (int)BIO_ctrl((b1), BIO_C_MAKE_BIO_PAIR, 0, (b2))
#define BIO_destroy_bio_pair(b) (int)BIO_ctrl((b), BIO_C_DESTROY_BIO_PAIR, 0, NULL)
#define BIO_shutdown_wr(b) (int)BIO_ctrl((b), BIO_C_SHUTDOWN_WR, 0, NULL)
#define BIO_set_write_buf_size(b, size) (int)BIO_ctrl((b), BIO_C_SET_WRITE_BUF_SIZE, (size), NULL)
#define BIO_get_write_buf_size(b, size) \
  (size_t)BIO_ctrl((b), BIO_C_GET_WRITE_BUF_SIZE, (size), NULL)
#define BIO_get_write_guarantee(b) (int)BIO_ctrl((b), BIO_C_GET_WRITE_GUARANTEE, 0, NULL)
#define BIO_get_read_request(b) (int)BIO_ctrl((b), BIO_C_GET_READ_REQUEST, 0, NULL)

/* Datagram BIO. */
#define BIO_ctrl_dgram_connect(b, peer) \
  (int)BIO_ctrl((b), BIO_CTRL_DGRAM_CONNECT, 0, (char *)(peer))
#define BIO_ctrl_set_connected(b, state, peer) \
  (int)BIO_ctrl((b), BIO_CTRL_DGRAM_SET_CONNECTED, (state), (char *)(peer))
#define BIO_dgram_recv_timedout(b) (int)BIO_ctrl((b), BIO_CTRL_DGRAM_GET_RECV_TIMER_EXP, 0, NULL)
#define BIO_dgram_send_timedout(b) (int)BIO_ctrl((b), BIO_CTRL_DGRAM_GET_SEND_TIMER_EXP, 0, NULL)
#define BIO_dgram_set_peer(b, peer) (int)BIO_ctrl((b), BIO_CTRL_DGRAM_SET_PEER, 0, (char *)(peer))

/* Errors of the source and sink types (library 32). */
#define BIO_F_ACPT_STATE 100
#define BIO_F_BIO_ACCEPT 101
#define BIO_F_BIO_GET_ACCEPT_SOCKET 105
#define BIO_F_BIO_GET_HOST_IP 106
#define BIO_F_BIO_GET_PORT 107
#define BIO_F_BIO_NEW_FILE 109
#define BIO_F_BIO_SOCK_INIT 112
#define BIO_F_CONN_STATE 115
#define BIO_F_FILE_CTRL 116
#define BIO_F_MEM_WRITE 117
#define BIO_F_WSASTARTUP 119
#define BIO_F_BIO_GETHOSTBYNAME 120
#define BIO_F_BIO_MAKE_PAIR 121
#define BIO_F_BIO_NWRITE0 122
#define BIO_F_BIO_NREAD 123
#define BIO_F_BIO_NREAD0 124
#define BIO_F_BIO_NWRITE 125
#define BIO_F_BIO_NEW_MEM_BUF 126
#define BIO_F_CONN_CTRL 127
#define BIO_F_MEM_READ 128
#define BIO_F_FILE_READ 130
#define BIO_R_ACCEPT_ERROR 100
#define BIO_R_BAD_FOPEN_MODE 101
#define BIO_R_BAD_HOSTNAME_LOOKUP 102
#define BIO_R_CONNECT_ERROR 103
#define BIO_R_ERROR_SETTING_NBIO 104
#define BIO_R_ERROR_SETTING_NBIO_ON_ACCEPTED_SOCKET 105
#define BIO_R_ERROR_SETTING_NBIO_ON_ACCEPT_SOCKET 106
#define BIO_R_GETHOSTBYNAME_ADDR_IS_NOT_AF_INET 107
#define BIO_R_INVALID_IP_ADDRESS 108
#define BIO_R_KEEPALIVE 109
#define BIO_R_NBIO_CONNECT_ERROR 110
#define BIO_R_NO_ACCEPT_PORT_SPECIFIED 111
#define BIO_R_NO_HOSTNAME_SPECIFIED 112
#define BIO_R_NO_PORT_DEFINED 113
#define BIO_R_NO_PORT_SPECIFIED 114
#define BIO_R_NULL_PARAMETER 115
#define BIO_R_UNABLE_TO_BIND_SOCKET 117
#define BIO_R_UNABLE_TO_CREATE_SOCKET 118
#define BIO_R_UNABLE_TO_LISTEN_SOCKET 119
#define BIO_R_WSASTARTUP 122
#define BIO_R_IN_USE 123
#define BIO_R_BROKEN_PIPE 124
#define BIO_R_INVALID_ARGUMENT 125
#define BIO_R_WRITE_TO_READ_ONLY_BIO 126
#define BIO_R_EOF_ON_MEMORY_BIO 127
#define BIO_R_NO_SUCH_FILE 128
/* END sources-sinks */

/* BEGIN filters */
/* END filters */

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_BIO_H */
