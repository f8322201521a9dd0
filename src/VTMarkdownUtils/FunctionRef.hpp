#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace VTMarkdownUtils {

template <class Signature>
class FunctionRef;

// A non-owning reference to a callable: the byte routines call back through it without allocating.
// The callable must outlive the call it is passed to.
template <class Result, class... Args>
class FunctionRef<Result(Args...)> {
  public:
    template <class Callable>
    requires(!std::is_same_v<std::remove_cvref_t<Callable>, FunctionRef> &&
             std::is_invocable_r_v<Result, Callable&, Args...>)
        FunctionRef(Callable& callable)  // NOLINT: implicit on purpose
        : object_(static_cast<void*>(std::addressof(callable))),
          call_([](void* object, Args... args) -> Result {
              return (*static_cast<Callable*>(object))(std::forward<Args>(args)...);
          }) {}

    Result operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

  private:
    void* object_;
    Result (*call_)(void*, Args...);
};

}  // namespace VTMarkdownUtils
