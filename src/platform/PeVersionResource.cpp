#include "platform/PeVersionResource.h"

#include <algorithm>
#include <array>
#include <vector>

namespace platform {

namespace {

// Little-endian reads of the source that answer nothing outside its bytes. The source is read in
// aligned blocks, a few of them kept, so that the walk over headers and tables costs a handful of
// small reads and never more memory than those blocks. Offsets are 64 bits wide, so that adding
// two 32-bit fields of the file cannot overflow.
class Bytes {
 public:
  explicit Bytes(const ByteSource& source)
      : _source(source), _size(source.Size()), _buffer(CachedBlocks * BlockSize) {}

  quint64 Size() const { return _size; }

  std::optional<quint16> U16(quint64 offset) const {
    const auto low = Byte(offset), high = Byte(offset + 1);
    if (!low || !high) return std::nullopt;
    return static_cast<quint16>(*low | *high << 8);
  }

  std::optional<quint32> U32(quint64 offset) const {
    const auto low = U16(offset), high = U16(offset + 2);
    if (!low || !high) return std::nullopt;
    return static_cast<quint32>(*low) | static_cast<quint32>(*high) << 16;
  }

 private:
  static constexpr quint64 BlockSize = 4096;
  static constexpr std::size_t CachedBlocks = 4;
  static constexpr quint64 NoBlock = ~quint64{0};

  struct Slot {
    quint64 Block = NoBlock;
    qsizetype Length = 0;
    quint64 LastUse = 0;
  };

  std::optional<quint32> Byte(quint64 offset) const {
    if (offset >= _size) return std::nullopt;
    const std::size_t slot = SlotOf(offset / BlockSize);
    const quint64 inBlock = offset % BlockSize;
    // A file that shrank after its size was taken ends early.
    if (inBlock >= static_cast<quint64>(_slots[slot].Length)) return std::nullopt;
    return static_cast<quint8>(_buffer[slot * BlockSize + inBlock]);
  }

  // The slot holding the block, read into the least recently used slot when none holds it.
  std::size_t SlotOf(quint64 block) const {
    ++_clock;
    if (_slots[_lastSlot].Block == block) {
      _slots[_lastSlot].LastUse = _clock;
      return _lastSlot;
    }
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < CachedBlocks; ++i) {
      if (_slots[i].Block == block) {
        chosen = i;
        break;
      }
      if (_slots[i].LastUse < _slots[chosen].LastUse) chosen = i;
    }
    Slot& slot = _slots[chosen];
    if (slot.Block != block) {
      const quint64 begin = block * BlockSize;
      slot.Block = NoBlock;  // stays empty if the read throws
      slot.Length = _source.ReadAt(begin, _buffer.data() + chosen * BlockSize,
                                   static_cast<qsizetype>(std::min(BlockSize, _size - begin)));
      slot.Block = block;
    }
    slot.LastUse = _clock;
    _lastSlot = chosen;
    return chosen;
  }

  const ByteSource& _source;
  const quint64 _size;
  mutable std::vector<char> _buffer;
  mutable std::array<Slot, CachedBlocks> _slots{};
  mutable std::size_t _lastSlot = 0;
  mutable quint64 _clock = 0;
};

// Where a stretch of the image lies in the file: from Begin up to the end of the file-backed part
// of its section.
struct FileSpan {
  quint64 Begin;
  quint64 End;
};

// The headers of a PE file that lead to its resources.
class PeImage {
 public:
  static std::optional<PeImage> Parse(const Bytes& file) {
    constexpr quint64 PeOffsetField = 0x3C;
    constexpr quint64 CoffHeaderSize = 20;
    constexpr quint64 SectionHeaderSize = 40;
    constexpr quint16 Pe32Magic = 0x10B, Pe32PlusMagic = 0x20B;
    constexpr quint32 ResourceDirectoryIndex = 2;

    if (file.U16(0) != 0x5A4D) return std::nullopt;  // "MZ"
    const auto peOffset = file.U32(PeOffsetField);
    if (!peOffset || file.U32(*peOffset) != 0x00004550) return std::nullopt;  // "PE\0\0"
    const quint64 coff = *peOffset + 4ull;
    const auto sectionCount = file.U16(coff + 2);
    const auto optionalHeaderSize = file.U16(coff + 16);
    const quint64 optionalHeader = coff + CoffHeaderSize;
    const auto magic = file.U16(optionalHeader);
    if (!sectionCount || !optionalHeaderSize || !magic) return std::nullopt;

    // The data directories follow the fields that differ in width between the two formats.
    quint64 directoryCountField = 0;
    if (*magic == Pe32Magic)
      directoryCountField = 92;
    else if (*magic == Pe32PlusMagic)
      directoryCountField = 108;
    else
      return std::nullopt;
    const auto directoryCount = file.U32(optionalHeader + directoryCountField);
    const quint64 resourceEntry =
        optionalHeader + directoryCountField + 4 + ResourceDirectoryIndex * 8;
    if (!directoryCount || *directoryCount <= ResourceDirectoryIndex ||
        resourceEntry + 8 > optionalHeader + *optionalHeaderSize)
      return std::nullopt;

    PeImage image;
    const auto resourceRva = file.U32(resourceEntry);
    if (!resourceRva) return std::nullopt;
    image._resourceRva = *resourceRva;

    const quint64 sectionTable = optionalHeader + *optionalHeaderSize;
    for (quint64 i = 0; i < *sectionCount; ++i) {
      const quint64 header = sectionTable + i * SectionHeaderSize;
      const auto virtualSize = file.U32(header + 8), virtualAddress = file.U32(header + 12);
      const auto rawSize = file.U32(header + 16), rawOffset = file.U32(header + 20);
      if (!virtualSize || !virtualAddress || !rawSize || !rawOffset) return std::nullopt;
      // Only the part that is both in the file and mapped holds the section's bytes.
      const quint32 mapped = *virtualSize != 0 ? *virtualSize : *rawSize;
      image._sections.push_back({*virtualAddress, std::min(mapped, *rawSize), *rawOffset});
    }
    return image;
  }

  quint32 ResourceRva() const { return _resourceRva; }

  // The file bytes behind an address of the image, up to the end of its section in the file.
  std::optional<FileSpan> Map(quint32 rva, const Bytes& file) const {
    for (const Section& section : _sections) {
      if (rva < section.VirtualAddress || rva - section.VirtualAddress >= section.Length) continue;
      const quint64 begin =
          static_cast<quint64>(section.RawOffset) + (rva - section.VirtualAddress);
      const quint64 end =
          std::min(static_cast<quint64>(section.RawOffset) + section.Length, file.Size());
      if (begin >= end) return std::nullopt;
      return FileSpan{begin, end};
    }
    return std::nullopt;
  }

 private:
  struct Section {
    quint32 VirtualAddress;
    quint32 Length;
    quint32 RawOffset;
  };

  quint32 _resourceRva = 0;
  std::vector<Section> _sections;
};

// The resource tree: type, then name, then language. Its directory offsets count from the start
// of the resource directory; only the leaf's data is named by an address in the image.
class ResourceTree {
 public:
  ResourceTree(const Bytes& file, FileSpan directory) : _file(file), _directory(directory) {}

  // The data of the resource of that type and id, in its first language.
  std::optional<FileSpan> Find(const PeImage& image, quint16 type, quint16 id) const {
    const auto names = Subdirectory(0, type);
    if (!names) return std::nullopt;
    const auto languages = Subdirectory(*names, id);
    if (!languages) return std::nullopt;
    const auto leaf = Entry(*languages, std::nullopt);
    if (!leaf || (*leaf & SubdirectoryFlag) != 0) return std::nullopt;

    const auto dataRva = U32(*leaf), dataSize = U32(*leaf + 4ull);
    if (!dataRva || !dataSize) return std::nullopt;
    auto data = image.Map(*dataRva, _file);
    if (!data) return std::nullopt;
    data->End = std::min(data->End, data->Begin + *dataSize);
    return data;
  }

 private:
  static constexpr quint32 SubdirectoryFlag = 0x80000000u;
  static constexpr quint32 NameIsStringFlag = 0x80000000u;
  static constexpr quint64 DirectoryHeaderSize = 16;
  static constexpr quint64 EntrySize = 8;

  std::optional<quint32> U32(quint64 offset) const {
    if (offset > _directory.End - _directory.Begin) return std::nullopt;
    const quint64 at = _directory.Begin + offset;
    if (at + 4 > _directory.End) return std::nullopt;
    return _file.U32(at);
  }

  std::optional<quint32> Subdirectory(quint64 directory, quint16 id) const {
    const auto entry = Entry(directory, id);
    if (!entry || (*entry & SubdirectoryFlag) == 0) return std::nullopt;
    return *entry & ~SubdirectoryFlag;
  }

  // The offset field of the entry with that numeric id, or of the first entry.
  std::optional<quint32> Entry(quint64 directory, std::optional<quint16> id) const {
    const auto counts = U32(directory + 12);
    if (!counts) return std::nullopt;
    const quint64 entries = (*counts & 0xFFFF) + (*counts >> 16);
    for (quint64 i = 0; i < entries; ++i) {
      const quint64 entry = directory + DirectoryHeaderSize + i * EntrySize;
      const auto name = U32(entry), offset = U32(entry + 4);
      if (!name || !offset) return std::nullopt;
      if (!id || ((*name & NameIsStringFlag) == 0 && *name == *id)) return offset;
    }
    return std::nullopt;
  }

  const Bytes& _file;
  const FileSpan _directory;
};

// One node of a version resource: a length, a value length, a type, a NUL-terminated UTF-16 key,
// the value and the children, each part aligned to four bytes from the node's start.
struct VersionNode {
  quint64 Begin;
  quint64 End;
  QString Key;
  quint64 ValueBegin;
  quint64 ValueEnd;
  quint64 ChildrenBegin;
  quint16 ValueLength;
};

class VersionResource {
 public:
  VersionResource(const Bytes& file, FileSpan data) : _file(file), _data(data) {}

  std::optional<QString> ProductVersion() const {
    const auto root = Node(_data.Begin, _data.End);
    if (!root) return std::nullopt;
    const auto stringFileInfo = Child(*root, QStringLiteral("StringFileInfo"));
    if (!stringFileInfo) return std::nullopt;

    std::optional<VersionNode> table;
    if (const auto translation = TranslationKey(*root))
      table = Child(*stringFileInfo, *translation);
    if (!table) table = Node(stringFileInfo->ChildrenBegin, stringFileInfo->End);
    if (!table) return std::nullopt;

    const auto productVersion = Child(*table, QStringLiteral("ProductVersion"));
    if (!productVersion) return std::nullopt;
    return StringValue(*productVersion);
  }

 private:
  static constexpr quint64 HeaderSize = 6;
  static constexpr quint16 TextType = 1;

  static quint64 Align(quint64 nodeBegin, quint64 offset) {
    return nodeBegin + ((offset - nodeBegin + 3) & ~quint64{3});
  }

  // The node at the offset, when it is at least a header long and lies inside its parent.
  std::optional<VersionNode> Node(quint64 begin, quint64 parentEnd) const {
    if (begin >= parentEnd || parentEnd - begin < HeaderSize) return std::nullopt;
    const auto length = _file.U16(begin), valueLength = _file.U16(begin + 2),
               type = _file.U16(begin + 4);
    if (!length || !valueLength || !type || *length < HeaderSize) return std::nullopt;
    if (*length > parentEnd - begin) return std::nullopt;

    VersionNode node{begin, begin + *length, {}, 0, 0, 0, *valueLength};
    quint64 at = begin + HeaderSize;
    for (;; at += 2) {
      const auto unit = at + 2 <= node.End ? _file.U16(at) : std::nullopt;
      if (!unit) return std::nullopt;  // a key without its NUL
      if (*unit == 0) break;
      node.Key.append(QChar(*unit));
    }
    node.ValueBegin = std::min(Align(begin, at + 2), node.End);
    const quint64 valueBytes = *type == TextType ? *valueLength * 2ull : *valueLength;
    node.ValueEnd = std::min(node.ValueBegin + valueBytes, node.End);
    node.ChildrenBegin = std::min(Align(begin, node.ValueBegin + valueBytes), node.End);
    return node;
  }

  // The first child with the key, compared without case as Windows does. Every step moves on by
  // at least one header, and a child that breaks the rules ends the search.
  std::optional<VersionNode> Child(const VersionNode& parent, const QString& key) const {
    quint64 at = parent.ChildrenBegin;
    while (at < parent.End) {
      const auto child = Node(at, parent.End);
      if (!child) return std::nullopt;
      if (child->Key.compare(key, Qt::CaseInsensitive) == 0) return child;
      at = Align(at, child->End);
    }
    return std::nullopt;
  }

  // The table key of the first language and code page that VarFileInfo\Translation lists.
  std::optional<QString> TranslationKey(const VersionNode& root) const {
    const auto varFileInfo = Child(root, QStringLiteral("VarFileInfo"));
    if (!varFileInfo) return std::nullopt;
    const auto translation = Child(*varFileInfo, QStringLiteral("Translation"));
    if (!translation || translation->ValueEnd - translation->ValueBegin < 4) return std::nullopt;
    const auto language = _file.U16(translation->ValueBegin);
    const auto codePage = _file.U16(translation->ValueBegin + 2);
    if (!language || !codePage) return std::nullopt;
    return QStringLiteral("%1%2")
        .arg(*language, 4, 16, QLatin1Char('0'))
        .arg(*codePage, 4, 16, QLatin1Char('0'));
  }

  // The value of a string table's entry is text whatever its type says: resource compilers that
  // mark it binary still count its length in UTF-16 units, or else in bytes, which is longer.
  QString StringValue(const VersionNode& entry) const {
    return Text(entry.ValueBegin, std::min(entry.ValueBegin + entry.ValueLength * 2ull, entry.End));
  }

  // UTF-16 text, cut at the first NUL.
  QString Text(quint64 begin, quint64 end) const {
    QString text;
    for (quint64 at = begin; at + 2 <= end; at += 2) {
      const auto unit = _file.U16(at);
      if (!unit || *unit == 0) break;
      text.append(QChar(*unit));
    }
    return text;
  }

  const Bytes& _file;
  const FileSpan _data;
};

}  // namespace

qsizetype MemoryByteSource::ReadAt(quint64 offset, char* buffer, qsizetype length) const {
  if (offset >= Size()) return 0;
  const qsizetype available = std::min(length, static_cast<qsizetype>(Size() - offset));
  std::copy_n(_bytes.data() + offset, available, buffer);
  return available;
}

std::optional<QString> ReadPeProductVersion(const ByteSource& source) {
  constexpr quint16 VersionResourceType = 16;  // RT_VERSION
  constexpr quint16 VersionResourceId = 1;     // VS_VERSION_INFO

  const Bytes file(source);
  const auto pe = PeImage::Parse(file);
  if (!pe || pe->ResourceRva() == 0) return std::nullopt;
  const auto directory = pe->Map(pe->ResourceRva(), file);
  if (!directory) return std::nullopt;
  const auto data =
      ResourceTree(file, *directory).Find(*pe, VersionResourceType, VersionResourceId);
  if (!data) return std::nullopt;
  return VersionResource(file, *data).ProductVersion();
}

}  // namespace platform
