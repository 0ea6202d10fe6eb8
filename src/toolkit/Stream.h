#pragma once
// The byte streams the image readers and the PNG writer work on: a file
// (from a start offset, optionally limited in length) and a caller's memory
// buffer that never grows. Positions stay within 0 and the size; counts are
// never below 0.
#include <cstdint>
#include <cstdio>
#include <string>

class gui_stream {
 public:
  virtual ~gui_stream() = default;
  // The new position.
  virtual std::int64_t seek(std::int64_t position) = 0;
  // Origin 0 start, 1 current position, 2 end; -1 for another origin.
  virtual std::int64_t seek_from(std::int64_t offset, std::int32_t origin);
  virtual bool at_end();
  // The counts read or written.
  virtual std::int64_t read(void* buffer, std::int64_t count) = 0;
  virtual std::int64_t write(const void* buffer, std::int64_t count) = 0;
  virtual std::int64_t tell() = 0;
  virtual std::int64_t get_size() = 0;

  // Up to `count` bytes: as many as were read.
  std::string read_string(std::int64_t count);
};

class gui_file_stream : public gui_stream {
 public:
  // The UTF-8 path is opened as it is, for writing ("wb") or reading ("rb").
  // A limit of -1 means none.
  gui_file_stream(const std::string& path, bool write, std::int64_t start = 0, std::int64_t limit = -1);
  ~gui_file_stream() override;
  gui_file_stream(const gui_file_stream&) = delete;
  gui_file_stream& operator=(const gui_file_stream&) = delete;

  std::int64_t seek(std::int64_t position) override;
  bool at_end() override;
  std::int64_t read(void* buffer, std::int64_t count) override;
  std::int64_t write(const void* buffer, std::int64_t count) override;
  std::int64_t tell() override;
  // Without a limit, measures the file from the start offset once and keeps
  // the result as the limit.
  std::int64_t get_size() override;
  virtual void destroy();
  virtual bool is_open() const { return mFile != nullptr; }

 private:
  // What may still be read or written from the position.
  std::int64_t allowed(std::int64_t count);

  std::int64_t mStart = 0;
  std::int64_t mLimit = -1;
  std::FILE* mFile = nullptr;
};

class gui_memory_stream : public gui_stream {
 public:
  // The data stays the caller's; reads and writes stop at `size`.
  gui_memory_stream(void* data, std::int64_t size);

  std::int64_t seek(std::int64_t position) override;
  std::int64_t read(void* buffer, std::int64_t count) override;
  std::int64_t write(const void* buffer, std::int64_t count) override;
  std::int64_t tell() override { return mPosition; }
  std::int64_t get_size() override { return mSize; }
  virtual bool is_open() const { return mData != nullptr && mSize > 0; }
  virtual void destroy() {}

 private:
  std::int64_t mSize = 0;
  std::uint8_t* mData = nullptr;
  std::int64_t mPosition = 0;
};
