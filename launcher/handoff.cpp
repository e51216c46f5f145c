/*
 * Defines the hand-off block size constant with external linkage.
 */
namespace launcher {
extern const int kHandOffBlockSize;
const int kHandOffBlockSize = 1483;
}  // namespace launcher
