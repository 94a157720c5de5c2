#ifndef ZU_STRING_H
#define ZU_STRING_H

#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class ZuStringList;

// The program's text value: names, parameter keys and values, and every number
// written to the console. Numbers are written the way std::ostream writes them by
// default, so console records can be read back as parameters.
class ZuString {
 public:
  ZuString() = default;
  ZuString(const char* s);  // NOLINT: string literals convert implicitly
  ZuString(const ZuString&) = default;
  ZuString(ZuString&&) = default;
  explicit ZuString(int v);
  explicit ZuString(long v);
  // decimals must be -1: 6 significant digits, as std::ostream writes a double.
  ZuString(double v, int decimals);
  // The rest of the stream, as readFromFile reads it.
  explicit ZuString(std::istream& in);

  ZuString& operator=(const ZuString&) = default;
  ZuString& operator=(ZuString&&) = default;

  static ZuString number(int v);
  static ZuString number(long v);
  static ZuString number(float v);
  static ZuString number(double v);

  const char* c_str() const { return m_Data.c_str(); }
  std::string& toStdString() { return m_Data; }
  const std::string& toStdString() const { return m_Data; }
  int length() const { return (int)m_Data.size(); }
  bool isEmpty() const { return m_Data.empty(); }

  // Stream extraction from the start of the text: leading white space skipped,
  // trailing characters ignored. On failure 0 and *ok false (ok may be null).
  int toInt(bool* ok) const;
  double toDouble(bool* ok) const;

  ZuString operator+(const ZuString& s) const;
  ZuString operator+(const char* s) const;
  ZuString operator+(int v) const;
  ZuString operator+(long v) const;
  ZuString operator+(float v) const;
  ZuString operator+(double v) const;
  ZuString& operator+=(const ZuString& s);
  ZuString& operator+=(const char* s);
  ZuString& operator+=(int v);
  ZuString& operator+=(long v);
  ZuString& operator+=(float v);
  ZuString& operator+=(double v);

  // Equality stops at the first NUL byte, as strcmp does; order is bytewise
  // over the whole text, which is what maps keyed by ZuString iterate in.
  bool operator==(const ZuString& s) const;
  bool operator==(const char* s) const;
  bool operator!=(const ZuString& s) const { return !(*this == s); }
  bool operator!=(const char* s) const { return !(*this == s); }
  bool operator<(const ZuString& s) const { return m_Data < s.m_Data; }

  int lastIndexOf(const ZuString& s) const;
  int lastIndexOf(char c) const;
  bool startsWith(const ZuString& s) const;
  bool startsWith(const char* s) const;
  bool endsWith(const ZuString& s) const;
  bool endsWith(const char* s) const;

  // Replaces every occurrence of from, left to right, without rescanning
  // inserted text. from must not be empty.
  ZuString& replace(const ZuString& from, const ZuString& to);
  ZuString& replace(const ZuString& from, const char* to);
  ZuString& replace(const char* from, const ZuString& to);
  ZuString& replace(const char* from, const char* to);

  // The LAST n characters (n above length() gives the whole text).
  ZuString left(int n) const;
  ZuString mid(int start, int count) const;
  // Pieces between separators; empty pieces are left out. sep must not be empty.
  ZuStringList split(const ZuString& sep) const;
  ZuStringList split(const char* sep) const;

  // Each replaces the whole text.
  void readToken(std::istream& in);
  // The next line without its "\n" (a "\r" before it stays); lines of any
  // length are read whole. At the end of the stream the text is empty.
  void readLine(std::istream& in);
  void readFromFile(std::istream& in);

 private:
  static constexpr int kTempBufferSize = 10000;
  // Shared line buffer of readLine, so that reading a line allocates nothing
  // beyond the text itself. Not safe for two threads; the program has one.
  static char m_pTempBuffer[kTempBufferSize];

  std::string m_Data;
};

ZuString operator+(const char* a, const ZuString& b);
inline bool operator==(const char* a, const ZuString& b) { return b == a; }
inline bool operator!=(const char* a, const ZuString& b) { return b != a; }
std::ostream& operator<<(std::ostream& out, const ZuString& s);

// Ordered list of strings: every parameter's values and every split result.
class ZuStringList {
 public:
  ZuStringList() = default;
  ZuStringList(const ZuStringList&) = default;
  ZuStringList(ZuStringList&&) = default;
  ZuStringList& operator=(const ZuStringList&) = default;
  ZuStringList& operator=(ZuStringList&&) = default;

  // Index checked: a bad index stops the program rather than reading past the list.
  ZuString& operator[](int i);
  const ZuString& operator[](int i) const;
  int count() const { return (int)m_Data.size(); }
  void push_back(ZuString s) { m_Data.push_back(std::move(s)); }
  bool contains(const ZuString& s) const;
  // Removes the first element equal to s, if any.
  void remove(const ZuString& s);
  void remove(int elementID);
  ZuString join(const ZuString& sep) const;
  void clear() { m_Data.clear(); }

  std::vector<ZuString>::iterator begin() { return m_Data.begin(); }
  std::vector<ZuString>::iterator end() { return m_Data.end(); }
  std::vector<ZuString>::const_iterator begin() const { return m_Data.begin(); }
  std::vector<ZuString>::const_iterator end() const { return m_Data.end(); }

 private:
  std::vector<ZuString> m_Data;
};

#endif
