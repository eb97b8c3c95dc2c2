#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/file_posix.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

namespace ostrel::preview {

// A response body that streams one byte range of an open file. Beast's file_body can only send
// a whole file, and byte ranges are what lets audio and video seek.
struct FileSliceBody {
  struct value_type {
    boost::beast::file_posix file;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;  // zero sends no body (a HEAD answer keeps its Content-Length)
  };

  static std::uint64_t size(const value_type& body) { return body.length; }

  class writer {
   public:
    using const_buffers_type = boost::asio::const_buffer;

    template <bool isRequest, class Fields>
    writer(boost::beast::http::header<isRequest, Fields>&, value_type& body)
        : body_(body), remaining_(body.length) {}

    void init(boost::beast::error_code& ec) {
      ec = {};
      if (remaining_ == 0) return;
      body_.file.seek(body_.offset, ec);
      // Sized to the response so small files cost one small allocation, capped so a large
      // file streams through a bounded buffer instead of being read whole.
      capacity_ = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, kChunk));
      buffer_ = std::make_unique<char[]>(capacity_);
    }

    boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code& ec) {
      ec = {};
      if (remaining_ == 0) return boost::none;
      const auto amount = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, capacity_));
      const auto read = body_.file.read(buffer_.get(), amount, ec);
      if (ec) return boost::none;
      if (read == 0) {
        // The file shrank after its size was sent.
        ec = boost::beast::http::error::short_read;
        return boost::none;
      }
      remaining_ -= read;
      return {{const_buffers_type{buffer_.get(), read}, remaining_ > 0}};
    }

   private:
    static constexpr std::uint64_t kChunk = 128 * 1024;
    value_type& body_;
    std::uint64_t remaining_;
    std::size_t capacity_ = 0;
    std::unique_ptr<char[]> buffer_;
  };
};

}  // namespace ostrel::preview
