// The XML export of the entity tree is built with the XML document library; until then an export
// request fails openly instead of producing an incomplete document.
#include "rtl/Exceptions.h"
#include "script/entities/Entity.h"

namespace Zorbel {

Xml::TQv_XmlElement* TZorbelScriptEntity::SaveToXml(Xml::TQv_XmlElement* /*AParent*/,
                                                    TZorbelScriptEntityXmlFlags /*AFlags*/) {
  throw Rtl::ENotImplemented("XML export of the entity tree is not available yet");
}

}  // namespace Zorbel
