#pragma once
// The XML document: settings for the typed value conversion, the root node, loading from text,
// bytes, streams and files through a hand-written recursive reader, and saving by letting the
// root write itself. Also the library's two error classes.
#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rtl/system/Exceptions.h"
#include "rtl/text/FormatSettings.h"
#include "rtl/values/Object.h"
#include "rtl/streams/Streams.h"
#include "rtl/text/TextEncoding.h"
#include "rtl/values/Value.h"
#include "xml/Zorbel.Xml.Node.h"

namespace Zorbel::Xml {

class TQv_StreamReader;
class TQv_StreamWriter;

// A parse error; its message ends with the document's file name and the reader's position:
// "message [\"file\" at 42]".
class EQv_XmlParseError : public Rtl::Exception {
 public:
  EQv_XmlParseError(const TQv_XmlDocument* pDocument, const TQv_StreamReader* pStream,
                    std::string_view pMessage);

  template <typename... Args>
  static EQv_XmlParseError CreateFmt(const TQv_XmlDocument* pDocument,
                                     const TQv_StreamReader* pStream,
                                     fmt::format_string<Args...> pMessage, Args&&... pArgs) {
    return EQv_XmlParseError(pDocument, pStream,
                             fmt::format(pMessage, std::forward<Args>(pArgs)...));
  }
};

// A failure to write a tree; the same message form, always at position 0.
class EQv_XmlStoringError : public Rtl::Exception {
 public:
  EQv_XmlStoringError(const TQv_XmlDocument* pDocument, const TQv_StreamWriter* pStream,
                      std::string_view pMessage);

  template <typename... Args>
  static EQv_XmlStoringError CreateFmt(const TQv_XmlDocument* pDocument,
                                       const TQv_StreamWriter* pStream,
                                       fmt::format_string<Args...> pMessage, Args&&... pArgs) {
    return EQv_XmlStoringError(pDocument, pStream,
                               fmt::format(pMessage, std::forward<Args>(pArgs)...));
  }
};

// The host's node factory, called by the reader before it makes a node of its own. pStream is
// positioned behind what has been read of the tag; pCurrent is the node that will be the parent.
// A node the handler sets in pNode is used instead of the reader's and is handed over like one:
// constructed under an element parent it belongs to that parent, and a node belonging to
// nothing becomes the document's root (a declaration) or is discarded with the load.
using TQv_OnCreateNode =
    std::function<void(TQv_XmlDocument& pSender, TQv_StreamReader& pStream, TQv_XmlNode* pCurrent,
                       const std::string& pNamespace, const std::string& pName,
                       TQv_XmlNodeKind pKind, TQv_XmlNode*& pNode)>;

// The element class the reader constructs for every element, declaration, comment, section and
// document type node it makes itself; TQv_XmlElement unless the host chooses a class derived
// from it.
const TQv_XmlNodeClass& DefaultNodeClass();
// Raises EArgumentException for a class that is not an element class.
void SetDefaultNodeClass(const TQv_XmlNodeClass& pClass);

class TQv_XmlDocument : public Rtl::TObject {
 public:
  TQv_XmlDocument();
  ~TQv_XmlDocument() override;

  // Block size, in characters, in which the reader's scanning steps fetch text (at least 1).
  int TokenBufferSize() const { return fTokenBufferSize; }
  void SetTokenBufferSize(int pSize);
  // Number and date formats of the typed conversions; the en-US settings at creation.
  const Rtl::TFormatSettings& Format() const { return fFormat; }
  void SetFormat(const Rtl::TFormatSettings& pFormat) { fFormat = pFormat; }
  // Named in every error message; set by loadFromFile and saveToFile.
  const std::string& Filename() const { return fFilename; }
  void SetFilename(std::string pFilename) { fFilename = std::move(pFilename); }
  // Tags the reader has begun to read, over all loads.
  int NodeCount() const { return fNodeCount; }
  // The node the save operations write; set by the reader when it meets the XML declaration.
  // The document owns it.
  TQv_XmlNode* Root() const { return fRoot.get(); }
  void SetRoot(std::unique_ptr<TQv_XmlNode> pRoot) { fRoot = std::move(pRoot); }
  const TQv_OnCreateNode& OnCreateNode() const { return fOnCreateNode; }
  void SetOnCreateNode(TQv_OnCreateNode pHandler) { fOnCreateNode = std::move(pHandler); }

  // Loading adds to what the document holds: root and node count stay as an earlier load left
  // them, so a second text with a declaration fails while a root is set.
  //
  // Reads the whole stream from its start: UTF-8 unless a byte-order mark names another
  // encoding.
  void loadFromStream(Rtl::TStream* pStream);
  // Reads the characters of the text.
  void loadFromString(std::string_view pData);
  // Reads bytes as loadFromStream does.
  void loadFromBytes(const Rtl::TBytes& pData);
  // Sets filename, then reads the file.
  void loadFromFile(const std::string& pFilename);

  // Writing does nothing without a stream or a root. Otherwise the root writes itself, with
  // line breaks and tab indentation when beautifying, and the stream's content is replaced by
  // the text in UTF-8; on a failure the stream is left untouched.
  void saveToStream(Rtl::TStream* pStream, bool pBeautify) const;
  std::string saveToString(bool pBeautify) const;
  Rtl::TBytes saveToBytes(bool pBeautify) const;
  // Sets filename, then writes the file, creating or replacing it. On a failure an existing
  // file is left as it was.
  void saveToFile(const std::string& pFilename, bool pBeautify);

  // Raw text as a typed value under the document's format: "" gives the empty value, "12" an
  // Integer (also "0x1F"), "1.0" a Double, "true" or "FALSE" a Boolean, anything else the text
  // ("1e5" and "3000000000" among them).
  Rtl::TValue StringToValue(std::string_view pData) const;

 private:
  friend class TXmlTreeParser;

  void load(TQv_StreamReader& pReader);
  // Lets the root write itself; a lone attribute makes no document.
  void writeRoot(TQv_StreamWriter& pWriter) const;

  int fTokenBufferSize = 16;
  Rtl::TFormatSettings fFormat;
  std::string fFilename;
  int fNodeCount = 0;
  std::unique_ptr<TQv_XmlNode> fRoot;
  TQv_OnCreateNode fOnCreateNode;
};

}  // namespace Zorbel::Xml
