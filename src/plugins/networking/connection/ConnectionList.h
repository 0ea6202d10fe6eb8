#pragma once
// The live connections (Networking.Connection.Connections), kept so that a
// connection joins and leaves in constant time at either end of the list,
// with the list's order and its rule for dead entries: a connection made by
// its factory is appended; a dying connection removes the first entry that
// no longer refers to a live connection, which is its own or one left by a
// connection whose destruction is under way in the same chain of releases.
//
// The entries are numbered in list order while nothing but joining and
// leaving has changed the list ("ordered"): every entry then refers to a
// live connection of its own, except those of destructions under way, one
// each. A dying connection then takes out its own entry by its number, and
// once the chain of releases ends the list holds what the rule leaves. A
// list that a script set or edited is walked by the rule itself, until it
// is found in order again. Scripts read the list through a view rebuilt
// only after a change that is not an append or a removal at the end.
#include <cstdint>
#include <deque>

#include "base/Array.h"
#include "base/Pointers.h"

namespace Networking {

class Connection;

class ConnectionList {
 public:
  using Entries = TAV::Array<TAV::WeakPtr<Connection>>;

  // Appends the connection (its weak self) at the end.
  void Join(Connection& connection);
  // The destruction of the connection: removes one dead entry, if any.
  void Leave(const Connection& dying);
  // The list as scripts see it.
  const Entries& View();
  // The list replaced as a whole (a script's set or edit).
  void Assign(const Entries& entries);

 private:
  struct Entry {
    TAV::WeakPtr<Connection> connection;
    uint64_t number = 0;
  };
  void Erase(std::deque<Entry>::iterator at);
  // Numbers the entries anew when each refers to a live connection of its
  // own; otherwise the list stays unordered.
  void Renumber();

  std::deque<Entry> mEntries;
  bool mOrdered = true;
  uint64_t mLastNumber = 0;
  Entries mView;
  bool mViewCurrent = true;
};

}  // namespace Networking
