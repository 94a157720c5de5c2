/*
 * Wraps a std::string with Qt-like text operations and a list type. Numbers are written and parsed
 * through the classic locale or to_chars, so the text does not depend on the global locale.
 * replace and split scan with std::string::find. The read functions fill the text from a stream by
 * token, by line through one shared static buffer, or to the end. ZuStringList wraps a vector of
 * ZuString whose index checks stop the program through ZU_ASSERT.
 */
#include "ZuString.h"

#include "ZuAssert.h"

#include <charconv>
#include <cstring>
#include <locale>
#include <sstream>

// This is the one buffer shared by every ZuString; only readLine uses it.
char ZuString::m_pTempBuffer[ZuString::kTempBufferSize];

namespace {

// Parses one number from the start of text exactly as stream extraction does,
// independent of the global locale.
template <typename T>
T ParseNumber(const std::string& text, bool* ok) {
  std::istringstream in(text);
  // Under the classic locale "1.5" parses with a point whatever the global locale is.
  in.imbue(std::locale::classic());
  T value = 0;
  in >> value;
  // Only failure is checked, so "12abc" gives 12 with ok true, while "abc" or an int out of range
  // gives 0 with ok false.
  const bool parsed = !in.fail();
  if (ok) *ok = parsed;
  return parsed ? value : T(0);
}

// std::ostream's default for a double is printf's %g with precision 6;
// to_chars gives the same text without going through a locale.
std::string DoubleText(double v) {
  char buffer[64];
  std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof(buffer), v, std::chars_format::general, 6);
  // With 6 significant digits, 0.5 gives "0.5" and 1234567.0 gives "1.23457e+06".
  return std::string(buffer, result.ptr);
}

}  // namespace

// A null pointer gives the empty text.
ZuString::ZuString(const char* s) : m_Data(s ? s : "") {}

ZuString::ZuString(int v) : m_Data(std::to_string(v)) {}

ZuString::ZuString(long v) : m_Data(std::to_string(v)) {}

ZuString::ZuString(double v, int decimals) {
  ZU_ASSERT(decimals==-1);
  m_Data = DoubleText(v);
}

ZuString::ZuString(std::istream& in) { readFromFile(in); }

ZuString ZuString::number(int v) { return ZuString(v); }
ZuString ZuString::number(long v) { return ZuString(v); }
// The float is widened first and then rounded to 6 digits, so 0.1f still writes "0.1".
ZuString ZuString::number(float v) { return ZuString((double)v, -1); }
ZuString ZuString::number(double v) { return ZuString(v, -1); }

int ZuString::toInt(bool* ok) const { return ParseNumber<int>(m_Data, ok); }

double ZuString::toDouble(bool* ok) const { return ParseNumber<double>(m_Data, ok); }

// Each operator+ appends to a copy and leaves *this unchanged.
ZuString ZuString::operator+(const ZuString& s) const { return ZuString(*this) += s; }
ZuString ZuString::operator+(const char* s) const { return ZuString(*this) += s; }
ZuString ZuString::operator+(int v) const { return ZuString(*this) += v; }
ZuString ZuString::operator+(long v) const { return ZuString(*this) += v; }
ZuString ZuString::operator+(float v) const { return ZuString(*this) += v; }
ZuString ZuString::operator+(double v) const { return ZuString(*this) += v; }

ZuString& ZuString::operator+=(const ZuString& s) {
  m_Data += s.m_Data;
  return *this;
}

ZuString& ZuString::operator+=(const char* s) {
  if (s) m_Data += s;
  return *this;
}

ZuString& ZuString::operator+=(int v) {
  m_Data += std::to_string(v);
  return *this;
}

ZuString& ZuString::operator+=(long v) {
  m_Data += std::to_string(v);
  return *this;
}

ZuString& ZuString::operator+=(float v) { return *this += (double)v; }

ZuString& ZuString::operator+=(double v) {
  m_Data += DoubleText(v);
  return *this;
}

bool ZuString::operator==(const ZuString& s) const {
  return std::strcmp(m_Data.c_str(), s.m_Data.c_str()) == 0;
}

bool ZuString::operator==(const char* s) const {
  return std::strcmp(m_Data.c_str(), s ? s : "") == 0;
}

int ZuString::lastIndexOf(const ZuString& s) const {
  std::string::size_type position = m_Data.rfind(s.m_Data);
  return position == std::string::npos ? -1 : (int)position;
}

int ZuString::lastIndexOf(char c) const {
  std::string::size_type position = m_Data.rfind(c);
  return position == std::string::npos ? -1 : (int)position;
}

bool ZuString::startsWith(const ZuString& s) const {
  // The size test comes first so compare never takes a prefix longer than the text; an empty
  // prefix matches any text.
  return s.m_Data.size() <= m_Data.size() && m_Data.compare(0, s.m_Data.size(), s.m_Data) == 0;
}

bool ZuString::startsWith(const char* s) const { return startsWith(ZuString(s)); }

bool ZuString::endsWith(const ZuString& s) const {
  return s.m_Data.size() <= m_Data.size() &&
         m_Data.compare(m_Data.size() - s.m_Data.size(), s.m_Data.size(), s.m_Data) == 0;
}

bool ZuString::endsWith(const char* s) const { return endsWith(ZuString(s)); }

ZuString& ZuString::replace(const ZuString& from, const ZuString& to) {
  // An empty from would be found again at the same scan position without end.
  ZU_ASSERT(!from.isEmpty());
  std::string::size_type found = m_Data.find(from.m_Data);
  // When there is no match the text is left as it is and nothing is copied.
  if (found == std::string::npos) return *this;
  std::string result;
  result.reserve(m_Data.size());
  std::string::size_type scan = 0;
  while (found != std::string::npos) {
    result.append(m_Data, scan, found - scan);
    result += to.m_Data;
    scan = found + from.m_Data.size();
    // The search goes on after the replaced occurrence, so matches never overlap: "aaa" with "aa"
    // replaced by "a" becomes "aa".
    found = m_Data.find(from.m_Data, scan);
  }
  result.append(m_Data, scan, std::string::npos);
  m_Data.swap(result);
  return *this;
}

ZuString& ZuString::replace(const ZuString& from, const char* to) { return replace(from, ZuString(to)); }
ZuString& ZuString::replace(const char* from, const ZuString& to) { return replace(ZuString(from), to); }
ZuString& ZuString::replace(const char* from, const char* to) {
  return replace(ZuString(from), ZuString(to));
}

ZuString ZuString::left(int n) const {
  ZuString result;
  if (n <= 0) return result;
  if (n >= length()) return *this;
  // "abcdef".left(2) gives "ef".
  result.m_Data.assign(m_Data, m_Data.size() - n, n);
  return result;
}

ZuString ZuString::mid(int start, int count) const {
  ZuString result;
  // A count of zero or less returns empty before start is checked; "abcdef".mid(2, 3) gives "cde".
  if (count <= 0) return result;
  ZU_ASSERT(start>=0);
  result.m_Data.reserve(count);
  // Every position is checked before it is read, so a range past the end stops
  // at its first missing character.
  for (int k = 0; k < count; ++k) {
    int i = start + k;
    ZU_ASSERT(i<(int)m_Data.size());
    result.m_Data += m_Data[i];
  }
  return result;
}

ZuStringList ZuString::split(const ZuString& sep) const {
  // With an empty separator, find would return scan itself and scan would never advance.
  ZU_ASSERT(!sep.isEmpty());
  ZuStringList pieces;
  std::string::size_type scan = 0;
  while (scan < m_Data.size()) {
    std::string::size_type found = m_Data.find(sep.m_Data, scan);
    if (found == std::string::npos) found = m_Data.size();
    // Adjacent or trailing separators yield nothing: "a  b " split on " " gives "a" and "b"; an
    // empty text gives an empty list.
    if (found > scan) {
      ZuString piece;
      piece.m_Data.assign(m_Data, scan, found - scan);
      pieces.push_back(std::move(piece));
    }
    scan = found + sep.m_Data.size();
  }
  return pieces;
}

ZuStringList ZuString::split(const char* sep) const { return split(ZuString(sep)); }

void ZuString::readToken(std::istream& in) {
  // Cleared first because a failed extraction may leave the string untouched, so on failure the
  // text is empty.
  m_Data.clear();
  in >> m_Data;
}

void ZuString::readLine(std::istream& in) {
  m_Data.clear();
  // Reads the line in buffer-sized pieces: a piece that fills the buffer sets the
  // fail state without ending the line, so it is cleared and reading goes on.
  for (;;) {
    // getline stores at most 9999 characters and a terminating NUL in the buffer.
    in.getline(m_pTempBuffer, kTempBufferSize, '\n');
    std::streamsize extracted = in.gcount();
    // A buffer filled without meeting "\n" is one piece of a longer line. For example, a line of
    // 25000 characters is read as 9999, 9999 and 5002 characters.
    if (in.fail() && !in.eof() && extracted == kTempBufferSize - 1) {
      m_Data.append(m_pTempBuffer, (std::string::size_type)extracted);
      in.clear();
      continue;
    }
    // Without an end of file or a failure the "\n" was read, and counted.
    std::streamsize stored = (in.eof() || in.fail()) ? extracted : extracted - 1;
    if (stored > 0) m_Data.append(m_pTempBuffer, (std::string::size_type)stored);
    // A last line whose length is a multiple of the buffer ends in an empty
    // piece; like any last line without "\n" it reports only the end of file.
    if (extracted == 0 && in.eof() && !m_Data.empty()) in.clear(std::ios::eofbit);
    break;
  }
  std::string::size_type nul = m_Data.find('\0');
  // The text is cut at the first NUL byte that the line held.
  if (nul != std::string::npos) m_Data.resize(nul);
}

void ZuString::readFromFile(std::istream& in) {
  m_Data.clear();
  // A stream already failed or at its end leaves the text empty.
  if (!in.good()) return;
  char buffer[4096];
  // The last read comes up short and sets fail, but its gcount is still above 0 and is appended; a
  // 5000-byte file is read as 4096 and then 904 bytes.
  while (in.read(buffer, sizeof(buffer)) || in.gcount() > 0)
    m_Data.append(buffer, (std::string::size_type)in.gcount());
}

// A null a counts as the empty text through the const char* constructor.
ZuString operator+(const char* a, const ZuString& b) { return ZuString(a) += b; }

std::ostream& operator<<(std::ostream& out, const ZuString& s) { return out << s.toStdString(); }

// ---------------------------------------------------------------------------

ZuString& ZuStringList::operator[](int i) {
  ZU_ASSERT(i<(int)m_Data.size() && i>=0);
  return m_Data[i];
}

const ZuString& ZuStringList::operator[](int i) const {
  ZU_ASSERT(i<(int)m_Data.size() && i>=0);
  return m_Data[i];
}

bool ZuStringList::contains(const ZuString& s) const {
  for (const ZuString& element : m_Data)
    if (element == s) return true;
  return false;
}

void ZuStringList::remove(const ZuString& s) {
  for (std::vector<ZuString>::iterator it = m_Data.begin(); it != m_Data.end(); ++it) {
    if (*it == s) {
      // Only the first equal element is removed, so duplicates after it stay; the erase
      // invalidates it, so the loop returns at once.
      m_Data.erase(it);
      return;
    }
  }
}

void ZuStringList::remove(int elementID) {
  ZU_ASSERT(elementID<(int)m_Data.size() && elementID>=0);
  m_Data.erase(m_Data.begin() + elementID);
}

ZuString ZuStringList::join(const ZuString& sep) const {
  ZuString result;
  for (int i = 0; i < count(); ++i) {
    // The separator goes only between elements: "a", "b" and "c" joined with ", " give "a, b, c",
    // and an empty list gives "".
    if (i > 0) result += sep;
    result += m_Data[i];
  }
  return result;
}
