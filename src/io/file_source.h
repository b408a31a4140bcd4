// Where a measurement set's files are read from: a folder on disk, files held in memory (tests,
// the fuzz target), or either of them with what was read kept for the next reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane::io {

// A file as a source gives it; its bytes are shared, not copied, by whoever keeps them.
struct SourceFile {
  enum class Status { Read, Missing, CannotOpen, ReadFailed };
  Status status = Status::Missing;  // Missing: there is no such file (or it is no file)
  std::shared_ptr<const std::string> content;

  std::string_view bytes() const {
    return content ? std::string_view(*content) : std::string_view();
  }
};

// A file a folder holds: its name within the folder and its size in bytes.
struct SourceEntry {
  std::string name;
  std::uintmax_t size = 0;
};

class FileSource {
 public:
  virtual ~FileSource() = default;
  // The file at name, relative to the set's folder ("/" between folders).
  virtual SourceFile Open(const std::string& name) const = 0;
  // Whether there is a file at name.
  virtual bool Exists(const std::string& name) const;
  // The files directly in the folder dir (relative to the set's; "" for its own), in no order.
  virtual std::vector<SourceEntry> List(const std::string& dir) const = 0;
  // Where a name stands, so that one file named two ways ("a.ASC", "./a.ASC") is one file.
  virtual std::string Identity(const std::string& name) const;
};

// The files of a folder on disk; an empty folder is the current one.
class FolderSource : public FileSource {
 public:
  explicit FolderSource(std::filesystem::path folder) : folder_(std::move(folder)) {}
  SourceFile Open(const std::string& name) const override;
  bool Exists(const std::string& name) const override;
  std::vector<SourceEntry> List(const std::string& dir) const override;
  std::string Identity(const std::string& name) const override;

 private:
  std::filesystem::path folder_;
};

// Files held in memory by name ("sub/x.ASC" for one in a folder).
class MemorySource : public FileSource {
 public:
  void Add(const std::string& name, std::string bytes);
  SourceFile Open(const std::string& name) const override;
  std::vector<SourceEntry> List(const std::string& dir) const override;

 private:
  std::map<std::string, std::shared_ptr<const std::string>> files_;
};

// Another source, each file opened once: what it gave is kept and given again. keep decides
// which files' bytes are worth keeping (all when it is empty); the others are opened again.
// Files may be opened from several threads at once.
class CachedSource : public FileSource {
 public:
  explicit CachedSource(const FileSource& inner, std::function<bool(std::string_view)> keep = {})
      : inner_(inner), keep_(std::move(keep)) {}
  SourceFile Open(const std::string& name) const override;
  bool Exists(const std::string& name) const override;
  std::vector<SourceEntry> List(const std::string& dir) const override;
  std::string Identity(const std::string& name) const override { return inner_.Identity(name); }

 private:
  const FileSource& inner_;
  std::function<bool(std::string_view)> keep_;
  mutable std::mutex mutex_;
  mutable std::map<std::string, SourceFile> files_;
  mutable std::map<std::string, std::vector<SourceEntry>> lists_;
};

}  // namespace vorlane::io
