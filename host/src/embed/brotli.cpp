/*
 * Thin wrappers over the Brotli one-shot encoder and decoder that turn failure into
 * std::runtime_error. Decompression needs the exact decoded size up front, which EmbeddedFile
 * stores beside each stream.
 */
#include "embed/brotli.hpp"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <stdexcept>

namespace ostrel::embed {

std::string brotli_compress(std::string_view data, int quality) {
  // Sized at the encoder's worst-case bound, so the single call has room even for input that does
  // not shrink; out_size goes in as the capacity and comes back as the bytes written, which resize
  // keeps.
  std::string out(BrotliEncoderMaxCompressedSize(data.size()), '\0');
  std::size_t out_size = out.size();
  const bool ok = BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                                        reinterpret_cast<const uint8_t*>(data.data()), &out_size,
                                        reinterpret_cast<uint8_t*>(out.data()));
  if (!ok) throw std::runtime_error("brotli compression failed");
  out.resize(out_size);
  return out;
}

std::string brotli_decompress(std::string_view compressed, std::size_t size) {
  std::string out(size, '\0');
  // The expected size doubles as the buffer's capacity, so a stream that decodes to more bytes
  // cannot overrun the string.
  std::size_t out_size = size;
  const auto result = BrotliDecoderDecompress(compressed.size(), reinterpret_cast<const uint8_t*>(compressed.data()),
                                              &out_size, reinterpret_cast<uint8_t*>(out.data()));
  // A buffer that fills before the stream ends also fails here, so a wrong size is caught.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || out_size != size) {
    throw std::runtime_error("corrupt embedded file");
  }
  return out;
}

}  // namespace ostrel::embed
