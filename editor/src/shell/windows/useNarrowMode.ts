import { computed, onBeforeUnmount, onMounted, ref, type ComputedRef } from 'vue';
import { isNarrow } from './placement';

/** True while the page is narrow; re-evaluated whenever the page changes size. */
export function useNarrowMode(): ComputedRef<boolean> {
  const width = ref(window.innerWidth);
  const measure = () => (width.value = window.innerWidth);
  onMounted(() => window.addEventListener('resize', measure));
  onBeforeUnmount(() => window.removeEventListener('resize', measure));
  return computed(() => isNarrow({ width: width.value, height: 0 }));
}
