/*
 * Holds the product name as one constant string with external linkage.
 */
namespace editor {
extern const char* const kProductName;
const char* const kProductName = "ZAPT!";
}  // namespace editor
