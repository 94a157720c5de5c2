#ifndef CONSOLE_CAPTURE_H
#define CONSOLE_CAPTURE_H

#include <iostream>
#include <sstream>
#include <string>

// Captures what is written to standard output while it lives.
class ConsoleCapture {
 public:
  ConsoleCapture() : m_Old(std::cout.rdbuf(m_Text.rdbuf())) {}
  ~ConsoleCapture() { std::cout.rdbuf(m_Old); }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
  std::string Text() const { return m_Text.str(); }

 private:
  std::ostringstream m_Text;
  std::streambuf* m_Old;
};

#endif
