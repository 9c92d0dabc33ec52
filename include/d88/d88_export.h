/* What the library exports: the C functions d88_* alone, marked D88_API
 * (the shared object's version script holds the same list). */
#ifndef D88_D88_EXPORT_H_
#define D88_D88_EXPORT_H_

/* Where the object format has symbol visibility (ELF, Mach-O, WebAssembly);
 * elsewhere (a Windows build, static only) it means nothing. */
#if (defined(__GNUC__) || defined(__clang__)) && \
    (defined(__ELF__) || defined(__APPLE__) || defined(__wasm__))
#define D88_API __attribute__((visibility("default")))
#else
#define D88_API
#endif

#endif /* D88_D88_EXPORT_H_ */
