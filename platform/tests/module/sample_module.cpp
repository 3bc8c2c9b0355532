// A tiny library for the loading tests: one exported function with a known answer.
#ifdef _WIN32
#define SAMPLE_EXPORT __declspec(dllexport)
#else
#define SAMPLE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" SAMPLE_EXPORT int SampleModuleAnswer() {
  return 42;
}
