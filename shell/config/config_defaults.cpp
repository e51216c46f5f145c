/*
 * Builds the default configuration record and restores the default colours. The record's black &
 * white flag decides whether the monochrome or the colour table is used.
 */
#include "shell/config/config_defaults.h"

#include <cstring>

namespace shell {

const uint8_t kColourTable[kColourItems] = {
    0x02, 0x4F, 0x0E, 0x0F, 0x3F, 0x30, 0x71, 0x1F, 0x7B, 0x70, 0x3F, 0x20,
    0x2F, 0x0F, 0x70, 0x03, 0x0F, 0x71, 0x71, 0x70, 0x70, 0x07, 0x06, 0x0F,
    0x7F, 0x70, 0x30, 0x3F, 0x3F, 0x0E, 0x0F, 0x70, 0x1F, 0x1E,
};

const uint8_t kMonochromeTable[kColourItems] = {
    0x07, 0x70, 0x0F, 0x70, 0x07, 0x0F, 0x07, 0x70, 0x0F, 0x07, 0x07, 0x70,
    0x70, 0x0F, 0x70, 0x07, 0x0F, 0x0F, 0x07, 0x70, 0x70, 0x07, 0x07, 0x07,
    0x07, 0x0F, 0x0F, 0x07, 0x0F, 0x0F, 0x0F, 0x70, 0x0F, 0x07,
};

void ApplyColourDefaults(ConfigRecord& config) {
  std::memcpy(config.colours, config.blackWhite ? kMonochromeTable : kColourTable, kColourItems);
}

void FillConfigDefaults(ConfigRecord& config, std::string_view startupDirectory) {
  // Zeroing first leaves every field not set below at 0, including black & white and retrace
  // waiting.
  std::memset(&config, 0, sizeof config);
  config.windowType = 1;
  config.sortKey = 'N';
  config.dirsFirst = 1;

  PrintSettings& p = config.print;
  p.reserved = 3;
  p.leftMargin = 0;
  p.pageLength = 66;
  p.bodyLines = 62;
  p.lineWidth = 80;
  p.lineNumbers = 1;
  p.formatted = 1;
  p.wrapLines = 0;
  p.tabsOn = 1;
  p.tabSize = 8;
  p.initString.assign("");
  p.port.assign("LPT1");

  config.ctrlBreak = 255;
  config.verify = 255;
  config.overwriteMode = 0;
  config.signOn = 1;
  config.statusWindows = 1;
  config.keyStatus = 1;
  config.screenLines = '2';
  config.treeHighlightMask = 128;
  config.expertLevel = '1';
  // Start-up always ends the directory with a backslash, so the editor path is that directory
  // followed directly by ZAW.EXE.
  config.editorPath.assign(std::string(startupDirectory) + "ZAW.EXE");
  config.mouseEnabled = 1;
  config.selectButton = 0;
  config.cancelButton = 1;
  // With black & white still 0 this copies the colour table. The loader then sets the flag and
  // applies the table again.
  ApplyColourDefaults(config);
}

}  // namespace shell
