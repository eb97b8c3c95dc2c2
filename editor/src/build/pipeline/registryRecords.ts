// The asset registry as the build reads it: any version, and the older plain-array form as well.
import { isValidPath } from '../../project/paths';
import { withPath, type AssetEntry } from '../../project/registry/registry';

export interface RegistryRecords {
  records: AssetEntry[];
  /** Paths of records the storage would refuse (such as "../x"); they are never read. */
  refused: string[];
}

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);

export function registryRecords(data: unknown): RegistryRecords {
  const stored: [string, unknown][] = Array.isArray(data)
    ? data.map((item) => [String((item as { id?: unknown })?.id ?? ''), item])
    : isObject(data) && isObject(data.assets) ? Object.entries(data.assets) : [];
  const result: RegistryRecords = { records: [], refused: [] };
  for (const [id, item] of stored) {
    if (!isObject(item) || typeof item.path !== 'string') continue;
    if (!isValidPath(item.path.split('/'))) {
      result.refused.push(item.path);
      continue;
    }
    result.records.push(withPath({
      id,
      path: '',
      type: String(item.type ?? 'other'),
      copyToBuild: item.copyToBuild === true,
      props: isObject(item.props) ? { ...item.props } : {},
    }, item.path));
  }
  return result;
}
