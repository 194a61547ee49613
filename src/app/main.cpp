// The launcher takes no command line; its exit code is the one its exit was requested with.
#include "app/App.h"
#include "platform/FileSystem.h"

int main(int argc, char** argv) {
  platform::FailWritesPastFileSizeLimit();
  App app(argc, argv);
  return app.Run();
}
