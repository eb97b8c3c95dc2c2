#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

namespace ostrel::preview {

// An open file descriptor, closed with its owner.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~FileHandle() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// A response body that streams one byte range of an open file. Beast's file_body can only send
// a whole file, and byte ranges are what lets audio and video seek.
struct FileSliceBody {
  struct value_type {
    FileHandle file;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;  // zero sends no body (a HEAD answer keeps its Content-Length)
  };

  static std::uint64_t size(const value_type& body) { return body.length; }

  class writer {
   public:
    using const_buffers_type = boost::asio::const_buffer;

    template <bool isRequest, class Fields>
    writer(boost::beast::http::header<isRequest, Fields>&, value_type& body)
        : body_(body), position_(body.offset), remaining_(body.length) {}

    void init(boost::beast::error_code& ec) {
      ec = {};
      // Sized to the response so small files cost one small allocation, capped so a large
      // file streams through a bounded buffer instead of being read whole.
      capacity_ = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, kChunk));
      if (capacity_ > 0) buffer_ = std::make_unique<char[]>(capacity_);
    }

    boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code& ec) {
      ec = {};
      if (remaining_ == 0) return boost::none;
      const auto amount = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, capacity_));
      const auto got = ::pread(body_.file.get(), buffer_.get(), amount, static_cast<off_t>(position_));
      if (got < 0) {
        ec = {errno, boost::system::generic_category()};
        return boost::none;
      }
      if (got == 0) {
        // The file shrank after its size was sent.
        ec = boost::beast::http::error::short_read;
        return boost::none;
      }
      const auto read = static_cast<std::size_t>(got);
      position_ += read;
      remaining_ -= read;
      return {{const_buffers_type{buffer_.get(), read}, remaining_ > 0}};
    }

   private:
    static constexpr std::uint64_t kChunk = 128 * 1024;
    value_type& body_;
    std::uint64_t position_;
    std::uint64_t remaining_;
    std::size_t capacity_ = 0;
    std::unique_ptr<char[]> buffer_;
  };
};

}  // namespace ostrel::preview
