/* What the library exports: the shared object hides every symbol but those
 * marked D88_API (the C functions d88_* and the C++ classes of namespace
 * d88). */
#ifndef D88_D88_EXPORT_H_
#define D88_D88_EXPORT_H_

#if defined(__GNUC__) || defined(__clang__)
#define D88_API __attribute__((visibility("default")))
#else
#define D88_API
#endif

#endif /* D88_D88_EXPORT_H_ */
