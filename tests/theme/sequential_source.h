// A source that cannot tell its size, like a pipe: sequential, handing out at
// most `chunk` bytes a read.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <limits>

class TSequentialSource : public QIODevice {
 public:
  explicit TSequentialSource(QByteArray data, qint64 chunk = std::numeric_limits<qint64>::max())
      : data_(std::move(data)), chunk_(chunk) {
    open(QIODevice::ReadOnly);
  }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char* out, qint64 max) override {
    const qint64 n = std::min<qint64>({max, chunk_, data_.size() - at_});
    std::memcpy(out, data_.constData() + at_, size_t(n));
    at_ += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray data_;
  qint64 chunk_;
  qint64 at_ = 0;
};
