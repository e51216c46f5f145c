// The block the launcher lends the shell: the command to run after the
// shell ends, the configuration and the texts last typed into certain edit
// fields. The launcher keeps it across restarts, so whatever lives here
// survives them.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/core/config_record.h"

namespace shell {

#pragma pack(push, 1)

struct RecallRecord {
  CountedString<70> copyDestination;
  CountedString<80> executeParameters;
  CountedString<80> runCommand;
  CountedString<80> pointParameters[10];
  CountedString<13> locateName;
  CountedString<13> newName;
  CountedString<13> printName;
  CountedString<13> makeDirectoryName;
};

struct HandOffBlock {
  uint8_t commandArea[128];
  ConfigRecord config;
  uint8_t unused[31];
  RecallRecord recall;
};

#pragma pack(pop)

static_assert(sizeof(RecallRecord) == 1099);
static_assert(offsetof(RecallRecord, locateName) == 1043);
static_assert(sizeof(HandOffBlock) == 1483);
static_assert(offsetof(HandOffBlock, config) == 128);
static_assert(offsetof(HandOffBlock, recall) == 384);

// The two command forms; a command longer than the area is cut so that its
// CR is the area's last byte.
void WriteCommandProcessorForm(uint8_t* area, std::string_view text);
void WriteProgramForm(uint8_t* area, std::string_view program, std::string_view tail);

}  // namespace shell
