// ssl/tls_anchor.cpp: the tlscore library's first translation unit. The protocol code arrives
// family by family in this directory; this file only keeps the library buildable meanwhile.
namespace ov::ssl {
extern const char kLibraryName[];
const char kLibraryName[] = "tlscore";
}  // namespace ov::ssl
