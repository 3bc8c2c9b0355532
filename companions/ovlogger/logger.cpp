// placeholder until the logger is written
extern "C" int GetLoggingLevel() {
  return 0;
}
extern "C" void InitializeLogger(unsigned char*, int, unsigned long long) {}
extern "C" void RuntimeInfoToLogfile(const char*, unsigned, const char16_t*, unsigned) {}
extern "C" void RuntimeInfoToLogfileA(const char*, unsigned, const char*, unsigned) {}
extern "C" void RuntimeInfoToLogfileBinary(const char*, unsigned, const void*, unsigned, unsigned) {}
extern "C" void SetLoggingLevel(int) {}
