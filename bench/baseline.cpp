// The benchmark's baseline: the least work a run of the tool could do on an
// image, built like the tool (C library only). Reads the image file once
// into memory and writes the files given as NAME=SIZE into the working
// directory.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) return 1;
  std::fseek(in, 0, SEEK_END);
  const long length = std::ftell(in);
  std::fseek(in, 0, SEEK_SET);
  char* image = static_cast<char*>(std::malloc(length > 0 ? length : 1));
  if (image == nullptr || std::fread(image, 1, static_cast<size_t>(length),
                                     in) != static_cast<size_t>(length))
    return 1;
  std::fclose(in);
  size_t offset = 0;
  for (int i = 2; i < argc; ++i) {
    char name[32];
    size_t size = 0;
    if (std::sscanf(argv[i], "%31[^=]=%zu", name, &size) != 2) return 1;
    if (offset + size > static_cast<size_t>(length)) offset = 0;
    std::FILE* out = std::fopen(name, "wb");
    if (out == nullptr) return 1;
    std::fwrite(image + offset, 1, size, out);
    if (std::fclose(out) != 0) return 1;
    offset += size;
  }
  std::free(image);
  return 0;
}
