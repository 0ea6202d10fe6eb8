#pragma once
// The callback builders (`Func__Callback_M`), written once: a ready-to-call
// callback of member M's node on an object (none for a function without
// one), its arguments fixed in advance. Each argument is converted to the
// kind of M's parameter and written into the callback's parameter stream by
// the stream write of that kind. For the sources that define the builders.
#include <tuple>
#include <type_traits>
#include <utility>

#include "bind/LuaFamilies.h"
#include "model/callback/Callback.h"

namespace Root {

namespace builder {
template <auto M, size_t... I, class... A>
Callback Build(std::index_sequence<I...>, const TAV::StrongPtr<APINode>& node,
               const TAV::StrongPtr<TAV::Abstract>& self, A&&... arguments) {
  using Arguments = typename TAV::wrapper::Signature<decltype(M)>::Arguments;
  static_assert(std::tuple_size_v<Arguments> == sizeof...(A), "one value per parameter of the member");
  std::tuple<TAV::wrapper::Bare<std::tuple_element_t<I, Arguments>>...> values{std::forward<A>(arguments)...};
  StreamMemory stream;
  (TAV::family::WriteArgument(stream, std::get<I>(values)), ...);
  return Callback(node, stream, self);
}
}  // namespace builder

template <auto M, class... A>
Callback BuildCallback(const TAV::StrongPtr<APINode>& node, const TAV::StrongPtr<TAV::Abstract>& self,
                       A&&... arguments) {
  return builder::Build<M>(std::index_sequence_for<A...>{}, node, self, std::forward<A>(arguments)...);
}

}  // namespace Root
